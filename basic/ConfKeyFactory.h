#pragma once

#include "basic/ConfKeyInterface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace basic {

class ConfKeyContentInterface;
class ConfKeyMulti;
class ConfKeyData;

// Reads the text form of a configuration key tree back into keys.
//
// The text must hold exactly one key. Comments ("//" to the end of the line) are dropped,
// "=", "{" and "}" are tokens of their own, a text between double quotes is one token and
// cannot span lines. A key whose third token is "{" and fifth token "=" is a block; any other
// key is a data key, whose value is a text or a list "{ ... }". So an empty block, written as
// b = { }, reads back as a data key holding an empty list.
//
// Hostile text is safe: reading is linear in the text's length, nesting deeper than
// max_nesting_depth blocks and lists is refused, and a name that could not be constructed
// (holding a slash or a backslash) is not taken as a key. Nothing is thrown but out-of-memory.
class ConfKeyFactory {
public:
    // Codes of get_last_error.
    static constexpr std::int32_t err_ok = 0;
    static constexpr std::int32_t err_tokens_left = -1015;
    static constexpr std::int32_t err_text_missing = -1016;
    static constexpr std::int32_t err_bad_list = -1017;
    static constexpr std::int32_t err_no_value = -1018;
    static constexpr std::int32_t err_bad_block = -1019;
    static constexpr std::int32_t err_tokenize = -1020;

    // Blocks and lists nested deeper than this are refused with the code of the block
    // (err_bad_block) or list (err_bad_list) being read.
    static constexpr int max_nesting_depth = 256;

    virtual ~ConfKeyFactory() = default;

    // The key read, or null (no tokens at all: code 0; anything else: an error code). A key
    // may come with an error code too: it then holds what was read before the error.
    std::unique_ptr<ConfKeyInterface> create_from_string(const std::string& text);
    // The code of the last create_from_string: 0 on success, else one of err_*.
    std::int32_t get_last_error() const { return _last_error; }

private:
    // Internal tokenizer codes; all reported as err_tokenize.
    static constexpr std::int32_t err_quote_open = -1021;
    static constexpr std::int32_t err_brace_close = -1022;
    static constexpr std::int32_t err_brace_open = -1023;

    std::int32_t tokenize(const std::string& text);
    void split_line(const std::string& line);

    std::size_t tokens_left(std::size_t pos) const;
    bool is_token(std::size_t pos, const char* text) const;
    bool key_starts(std::size_t pos) const;
    bool block_starts(std::size_t pos) const;

    // Each reader starts at pos, moves it past what it read, and returns 0 or an error code.
    // What was read before an error stays in the key or list being built.
    std::int32_t read_key(std::size_t& pos, int depth, std::unique_ptr<ConfKeyInterface>& key);
    std::int32_t read_block(std::size_t& pos, int depth, ConfKeyMulti& block);
    std::int32_t read_data(std::size_t& pos, int depth, ConfKeyData& data);
    std::int32_t read_value(std::size_t& pos, int depth, std::int32_t cut_short_code,
                            std::unique_ptr<ConfKeyContentInterface>& value);
    std::int32_t read_list(std::size_t& pos, int depth,
                           std::unique_ptr<ConfKeyContentInterface>& list);

    std::vector<std::string> _tokens;
    std::int32_t _last_error = err_ok;
};

} // namespace basic

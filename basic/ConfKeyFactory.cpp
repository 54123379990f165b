#include "basic/ConfKeyFactory.h"

#include "basic/ConfKeyContentMulti.h"
#include "basic/ConfKeyContentString.h"
#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"

namespace basic {

namespace {

constexpr char quote = '"';
constexpr char line_feed = '\n';
constexpr char carriage_return = '\r';

// Blank, line feed, tab, backspace and vertical tab separate tokens.
bool is_separator(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\b' || c == '\v';
}

bool is_structure(char c) {
    return c == '=' || c == '{' || c == '}';
}

} // namespace

std::unique_ptr<ConfKeyInterface> ConfKeyFactory::create_from_string(const std::string& text) {
    std::unique_ptr<ConfKeyInterface> root;
    _last_error = tokenize(text);
    if (_last_error != err_ok) {
        _last_error = err_tokenize;
    } else if (!_tokens.empty()) {
        if (!key_starts(0)) {
            _last_error = err_tokens_left;
        } else {
            std::size_t pos = 0;
            _last_error = read_key(pos, 1, root);
            if (_last_error == err_ok && pos != _tokens.size()) {
                _last_error = err_tokens_left;
            }
        }
    }
    _tokens.clear();
    return root;
}

// Rewrites the text line by line (a line ends after its line feed): outside quotes a comment
// ends the line, structure characters get a blank on each side and carriage returns go; then
// the line is split into tokens. Counts braces over the whole text.
std::int32_t ConfKeyFactory::tokenize(const std::string& text) {
    _tokens.clear();
    long brace_depth = 0;
    std::string line;
    std::size_t line_start = 0;
    while (line_start < text.size()) {
        const std::size_t feed = text.find(line_feed, line_start);
        const std::size_t line_end = feed == std::string::npos ? text.size() : feed + 1;
        line.clear();
        bool quoted = false;
        for (std::size_t i = line_start; i < line_end; ++i) {
            const char c = text[i];
            if (c == quote || quoted) {
                quoted = quoted != (c == quote);
                line += c;
            } else if (c == '/' && i + 1 < line_end && text[i + 1] == '/') {
                break;
            } else if (is_structure(c)) {
                brace_depth += c == '{' ? 1 : c == '}' ? -1 : 0;
                if (brace_depth < 0) {
                    return err_brace_close;
                }
                line += ' ';
                line += c;
                line += ' ';
            } else if (c != carriage_return) {
                line += c;
            }
        }
        if (quoted) {
            return err_quote_open;
        }
        split_line(line);
        line_start = line_end;
    }
    return brace_depth > 0 ? err_brace_open : err_ok;
}

// A double quote starts a token that runs to the next double quote (its content, possibly
// empty, is the token) and ends any token under way.
void ConfKeyFactory::split_line(const std::string& line) {
    std::string token;
    bool in_token = false;
    const auto flush = [&]() {
        if (in_token) {
            _tokens.push_back(token);
            token.clear();
            in_token = false;
        }
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == quote) {
            flush();
            std::size_t close = line.find(quote, i + 1);
            if (close == std::string::npos) {
                close = line.size();
            }
            _tokens.push_back(line.substr(i + 1, close - i - 1));
            i = close;
        } else if (is_separator(c)) {
            flush();
        } else {
            token += c;
            in_token = true;
        }
    }
    flush();
}

std::size_t ConfKeyFactory::tokens_left(std::size_t pos) const {
    return pos < _tokens.size() ? _tokens.size() - pos : 0;
}

bool ConfKeyFactory::is_token(std::size_t pos, const char* text) const {
    return pos < _tokens.size() && _tokens[pos] == text;
}

// name = value, where neither the name nor the value's first token is "=". A name that no key
// may carry does not start a key.
bool ConfKeyFactory::key_starts(std::size_t pos) const {
    return tokens_left(pos) >= 3 && is_token(pos + 1, "=") && !is_token(pos, "=") &&
           !is_token(pos + 2, "=") && ConfKeyInterface::is_valid_name(_tokens[pos]);
}

// name = { name = ...
bool ConfKeyFactory::block_starts(std::size_t pos) const {
    return key_starts(pos) && tokens_left(pos) >= 5 && is_token(pos + 2, "{") &&
           is_token(pos + 4, "=");
}

std::int32_t ConfKeyFactory::read_key(std::size_t& pos, int depth,
                                      std::unique_ptr<ConfKeyInterface>& key) {
    if (block_starts(pos)) {
        auto block = std::make_unique<ConfKeyMulti>(_tokens[pos]);
        const std::int32_t code = read_block(pos, depth, *block);
        key = std::move(block);
        return code;
    }
    auto data = std::make_unique<ConfKeyData>(_tokens[pos]);
    const std::int32_t code = read_data(pos, depth, *data);
    key = std::move(data);
    return code;
}

std::int32_t ConfKeyFactory::read_block(std::size_t& pos, int depth, ConfKeyMulti& block) {
    if (depth > max_nesting_depth || tokens_left(pos) < 4) {
        return err_bad_block;
    }
    pos += 3; // name = {
    while (!is_token(pos, "}")) {
        if (tokens_left(pos) < 4 || !key_starts(pos)) {
            return err_bad_block;
        }
        std::unique_ptr<ConfKeyInterface> child;
        const std::int32_t code = read_key(pos, depth + 1, child);
        block.add_key(std::move(child));
        if (code != err_ok) {
            return code;
        }
    }
    ++pos;
    return err_ok;
}

std::int32_t ConfKeyFactory::read_data(std::size_t& pos, int depth, ConfKeyData& data) {
    if (tokens_left(pos) < 3) {
        return err_no_value;
    }
    pos += 2; // name =
    std::unique_ptr<ConfKeyContentInterface> value;
    const std::int32_t code = read_value(pos, depth + 1, err_no_value, value);
    if (value != nullptr) {
        data.set_content(std::move(value));
    }
    return code;
}

// A list when the token is "{" with at least one token after it, a text otherwise.
// cut_short_code is the code of a "{" that ends the text.
std::int32_t ConfKeyFactory::read_value(std::size_t& pos, int depth, std::int32_t cut_short_code,
                                        std::unique_ptr<ConfKeyContentInterface>& value) {
    if (tokens_left(pos) == 0) {
        return err_text_missing;
    }
    if (is_token(pos, "{")) {
        if (tokens_left(pos) < 2) {
            return cut_short_code;
        }
        return read_list(pos, depth, value);
    }
    value = std::make_unique<ConfKeyContentString>(_tokens[pos]);
    ++pos;
    return err_ok;
}

// Values until "}"; running off the end of the text leaves a text value missing.
std::int32_t ConfKeyFactory::read_list(std::size_t& pos, int depth,
                                       std::unique_ptr<ConfKeyContentInterface>& list) {
    auto items = std::make_unique<ConfKeyContentMulti>();
    std::int32_t code = depth > max_nesting_depth ? err_bad_list : err_ok;
    if (code == err_ok) {
        ++pos; // {
        while (!is_token(pos, "}")) {
            std::unique_ptr<ConfKeyContentInterface> item;
            code = read_value(pos, depth + 1, err_bad_list, item);
            if (item != nullptr) {
                items->add_elt(std::move(item));
            }
            if (code != err_ok) {
                break;
            }
        }
        if (code == err_ok) {
            ++pos;
        }
    }
    list = std::move(items);
    return code;
}

} // namespace basic

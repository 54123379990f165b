// The module's recordings and pictures as Windows resources, found through sys::get_resource
// on the module's instance handle.
#include "sys/Resource.h"
#include "sys/win32/ModuleInstance.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Points the resource lookup at the built module for the test's duration.
class ModuleResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        _module = LoadLibraryExA(FELINADE_E2E_MODULE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(_module, nullptr);
        // A data-file handle carries a flag in its low bits; the resource functions accept it.
        sys::set_module_instance(_module);
    }
    void TearDown() override {
        sys::set_module_instance(nullptr);
        if (_module != nullptr) {
            FreeLibrary(_module);
        }
    }

    HMODULE _module = nullptr;
};

TEST_F(ModuleResourceTest, RecordingsAndPicturesAreFoundWhateverTheCaseOfTheirNames) {
    const struct {
        const char* type;
        const char* name;
        const char* magic; // the first bytes of the file format
    } cases[] = {{"WAVE", "CASMEWS1_1", "RIFF"},
                 {"wave", "casmews1_1", "RIFF"},
                 {"Wave", "Cat-Meow", "RIFF"},
                 {"APIC", "BKG", nullptr},
                 {"apic", "ff_01_00", nullptr}};
    for (const auto& c : cases) {
        const sys::ResourceBytes bytes = sys::get_resource(c.type, c.name);
        ASSERT_TRUE(bytes) << c.type << " " << c.name;
        EXPECT_GT(bytes.size, 4u);
        if (c.magic != nullptr) {
            EXPECT_EQ(std::memcmp(bytes.data, c.magic, 4), 0) << c.name;
        }
    }
    // The same resource, however it is named, is one block in the module.
    EXPECT_EQ(sys::get_resource("WAVE", "CASMEWS1_1").data,
              sys::get_resource("wave", "casmews1_1").data);
}

TEST_F(ModuleResourceTest, MissingResourcesAnswerAnEmptyBlock) {
    const struct {
        const char* type;
        const char* name;
    } cases[] = {
        {"WAVE", "NO_SUCH_CAT"}, {"APIC", "CASMEWS1_1"}, {nullptr, "BKG"}, {"APIC", nullptr}};
    for (const auto& c : cases) {
        const sys::ResourceBytes bytes = sys::get_resource(c.type, c.name);
        EXPECT_FALSE(bytes);
        EXPECT_EQ(bytes.size, 0u);
    }
}

} // namespace

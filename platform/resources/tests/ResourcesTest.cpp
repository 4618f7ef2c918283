#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/win/Files.h"

namespace {

std::string SourceFile(const char* rel) {
    return std::string(TARNOK_SOURCE_DIR) + "/platform/resources/tests/data/" + rel;
}

TEST(Resources, GeneratedTableHoldsEveryFileByteForByte) {
    struct Case {
        const char* type;
        unsigned id;
        const char* file;
    } cases[] = {{"png", 1001, "png/1001.png"}, {"TIF", 2001, "TIF/2001.tif"}, {"txt", 7, "txt/7.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const resources::ResourceBlob* blob = resources::FindResource(c.type, c.id);
        ASSERT_NE(blob, nullptr);
        std::vector<uint8_t> expected;
        ASSERT_TRUE(win::ReadWholeFile(SourceFile(c.file), expected));
        ASSERT_EQ(blob->size, expected.size());
        EXPECT_EQ(0, std::memcmp(blob->data, expected.data(), expected.size()));
        EXPECT_EQ(blob->data[blob->size], 0) << "text resources end in a 0 byte";
    }
}

TEST(Resources, TypeIgnoresCaseAndMissingEntriesAreNull) {
    EXPECT_NE(resources::FindResource("PNG", 1001), nullptr);
    EXPECT_NE(resources::FindResource("tif", 2001), nullptr);
    EXPECT_EQ(resources::FindResource("png", 1002), nullptr);
    EXPECT_EQ(resources::FindResource("TIF", 1001), nullptr) << "the id belongs to another type";
    EXPECT_EQ(resources::FindResource("pn", 1001), nullptr);
    EXPECT_EQ(resources::FindResource(nullptr, 1001), nullptr);
}

TEST(Resources, LaterTableShadowsEarlierAndUnregisterRestores) {
    static const unsigned char bytes[] = {'x', 0};
    static const resources::ResourceBlob blobs[] = {{"txt", 7, bytes, 1}};
    static const resources::ResourceTable table{"override", blobs, 1};
    const resources::ResourceBlob* original = resources::FindResource("txt", 7);
    ASSERT_NE(original, nullptr);
    {
        resources::TableRegistration registration(&table);
        resources::RegisterTable(&table);  // twice is once
        EXPECT_EQ(resources::FindResource("TXT", 7), &blobs[0]);
    }
    EXPECT_EQ(resources::FindResource("txt", 7), original);
}

}  // namespace

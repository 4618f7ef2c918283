// Type libraries and version information read from module files without loading
// them (real shared objects built by the test's CMake), and the class registry
// file: its round trip, a damaged file that is never overwritten, its default place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/module/ClassRegistry.h"
#include "platform/module/ModuleInfo.h"
#include "platform/module/tests/FakeModules.h"

namespace fs = std::filesystem;
using namespace module;

namespace {

class ModuleFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tarnok-module-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir;
};

}  // namespace

TEST_F(ModuleFiles, FirstCoclassOfTheTypeLibrary) {
    std::string clsid, progId;
    ASSERT_TRUE(FirstCoclass(FakeModulePath("fake_addin_ok"), clsid, progId));
    EXPECT_EQ(clsid, "{6B1F2C3D-0A4E-4F5B-9C7D-1E2F3A4B5C6F}")
        << "the first coclass, not the library or interface";
    EXPECT_EQ(progId, "FakeLib.FakeCtrl");

    // No class to name: interfaces only, no type library, not a module, a folder, a missing file.
    const std::string real = Bytes(FakeModulePath("fake_addin_ok"));
    std::string damaged = real;
    damaged.replace(0x28, 8, std::string("\xff\xff\xff\x7f\0\0\0\0", 8));  // section table far past the end
    const struct {
        std::string path;
        const char* why;
    } none[] = {
        {FakeModulePath("fake_addin_interfaces"), "only interfaces"},
        {FakeModulePath("fake_addin_notypelib"), "no type library"},
        {Write("text.so", "just some text"), "not an ELF file"},
        {Write("cut.so", real.substr(0, 300)), "cut short"},
        {Write("damaged.so", damaged), "section table out of the file"},
        {dir.string(), "a folder"},
        {(dir / "missing.so").string(), "missing"},
    };
    for (const auto& c : none) EXPECT_FALSE(FirstCoclass(c.path, clsid, progId)) << c.why;
}

TEST(ModuleInfo, ThirtyTwoBitBigEndianFile) {
    // A hand-made 32-bit big-endian module (the fuzz seeds' own).
    const std::string path = std::string(TARNOK_TESTDATA_DIR) + "/fuzz/fuzz_module_files/module32be.so";
    std::string clsid, progId;
    ASSERT_TRUE(FirstCoclass(path, clsid, progId));
    EXPECT_EQ(clsid, "{00000000-0000-0000-0000-000000000001}");
    EXPECT_EQ(progId, "C") << "a library without a name";
    ProductVersion v;
    ASSERT_TRUE(ReadProductVersion(path, v));
    EXPECT_EQ(v.major, 1);
    EXPECT_EQ(v.build, 0);
}

TEST(ModuleInfo, TypeLibraryLines) {
    std::vector<TypeInfo> types;
    std::string error;
    ASSERT_TRUE(
        ParseTypeLibrary("library L {00000000-0000-0000-0000-000000000001}\n\n"
                         "  enum E 00000000-0000-0000-0000-00000000000a  \n",
                         types, error));
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[1].kind, TypeKind::Other);
    EXPECT_EQ(types[1].guid, "{00000000-0000-0000-0000-00000000000A}");
    const char* malformed[] = {
        "coclass C",                                           // no GUID
        "coclass C {00000000-0000-0000-0000-00000000000}",     // one digit short
        "coclass C {00000000-0000-0000-0000-00000000000G}",    // not hex
        "coclass C D {00000000-0000-0000-0000-000000000001}",  // a name with a space
        "coclass C {00000000+0000-0000-0000-000000000001}",    // wrong separator
    };
    for (const char* text : malformed) {
        types.assign(1, TypeInfo{});
        EXPECT_FALSE(ParseTypeLibrary(text, types, error)) << text;
        EXPECT_EQ(types.size(), 1u) << "nothing taken from a malformed library";
    }
}

TEST(ModuleInfo, ProductVersion) {
    ProductVersion v;
    ASSERT_TRUE(ReadProductVersion(FakeModulePath("fake_addin_ok"), v));
    EXPECT_EQ(v.major, 2);
    EXPECT_EQ(v.minor, 5);
    EXPECT_EQ(v.build, 1234);
    EXPECT_EQ(v.revision, 7);
    EXPECT_FALSE(ReadProductVersion(FakeModulePath("fake_addin_notypelib"), v)) << "no version information";
    EXPECT_TRUE(ParseProductVersion("65535.0.0.0", v));
    for (const char* bad :
         {"", "1.2.3", "1.2.3.4.5", "65536.0.0.0", "1..2.3", "a.b.c.d", "1.2.3.-4", "1.2.3.4 "})
        EXPECT_FALSE(ParseProductVersion(bad, v)) << bad;
}

TEST_F(ModuleFiles, ClassRegistryRoundTrip) {
    ClassRegistry reg((dir / "cfg/tarnok/classes.json").string());
    std::string progId, error;
    EXPECT_FALSE(reg.ProgIdFromClsid("{6B1F2C3D-0A4E-4F5B-9C7D-1E2F3A4B5C6F}", progId)) << "no file yet";
    ASSERT_TRUE(reg.Register(
        {"{6b1f2c3d-0a4e-4f5b-9c7d-1e2f3a4b5c6f}", "FakeLib.FakeCtrl", "/opt/a \"b\".so"}, error))
        << error;
    ASSERT_TRUE(reg.Register({"{00000000-0000-0000-0000-000000000001}", "Other.One", "/x.so"}, error))
        << error;
    // Registering again replaces the entry.
    ASSERT_TRUE(reg.Register({"{00000000-0000-0000-0000-000000000001}", "Other.Two", "/y.so"}, error))
        << error;
    ASSERT_TRUE(reg.ProgIdFromClsid("{6B1F2C3D-0A4E-4F5B-9C7D-1E2F3A4B5C6F}", progId));
    EXPECT_EQ(progId, "FakeLib.FakeCtrl");
    std::vector<ClassEntry> entries;
    ASSERT_TRUE(ClassRegistry(reg.path()).Load(entries, error));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].progId, "Other.Two");
    EXPECT_EQ(entries[1].modulePath, "/opt/a \"b\".so");

    ASSERT_TRUE(reg.Unregister("{6B1F2C3D-0A4E-4F5B-9C7D-1E2F3A4B5C6F}", error));
    EXPECT_FALSE(reg.ProgIdFromClsid("{6B1F2C3D-0A4E-4F5B-9C7D-1E2F3A4B5C6F}", progId));
    EXPECT_TRUE(reg.ProgIdFromClsid("{00000000-0000-0000-0000-000000000001}", progId));
    EXPECT_TRUE(reg.Unregister("{6B1F2C3D-0A4E-4F5B-9C7D-1E2F3A4B5C6F}", error)) << "already gone";
    EXPECT_FALSE(reg.Register({"not-a-guid", "X", "/x.so"}, error));
    // A path the file could not keep byte for byte is refused, not changed.
    for (const char* path : {"/opt/\xec\x80.so", "/opt/a\nb.so", "/opt/\xed\xa0\x80.so", "/opt/\xc0\xaf.so"})
        EXPECT_FALSE(reg.Register({"{00000000-0000-0000-0000-000000000003}", "X", path}, error)) << path;
    EXPECT_TRUE(reg.Register({"{00000000-0000-0000-0000-000000000003}", "X", "/opt/标签 \xf0\x9f\x8f\xb7.so"},
                             error));
}

TEST_F(ModuleFiles, DamagedClassRegistryIsLeftAlone) {
    for (const char* text :
         {"{\"classes\": [", "[1, 2]", "{\"classes\": {\"nope\": {}}}",
          "{\"classes\": {\"{00000000-0000-0000-0000-000000000001}\": {\"progid\": 3}}}",
          // A control character the next rewrite could not keep.
          "{\"classes\": {\"{00000000-0000-0000-0000-000000000001}\": {\"progid\": \"P\", \"module\": "
          "\"/a\\u0001.so\"}}}"}) {
        const std::string path = Write("classes.json", text);
        ClassRegistry reg(path);
        std::string progId, error;
        EXPECT_FALSE(reg.ProgIdFromClsid("{00000000-0000-0000-0000-000000000001}", progId)) << text;
        EXPECT_FALSE(reg.Register({"{00000000-0000-0000-0000-000000000002}", "X", "/x.so"}, error)) << text;
        EXPECT_NE(error.find("damaged"), std::string::npos) << error;
        EXPECT_FALSE(reg.Unregister("{00000000-0000-0000-0000-000000000001}", error)) << text;
        EXPECT_EQ(Bytes(path), text) << "the damaged file is not overwritten";
    }
}

TEST(ModuleInfo, ClassRegistryDefaultPath) {
    auto env = [](const char* xdg, const char* home) {
        return [=](const char* name) -> const char* {
            return std::string(name) == "XDG_CONFIG_HOME" ? xdg
                   : std::string(name) == "HOME"          ? home
                                                          : nullptr;
        };
    };
    EXPECT_EQ(ClassRegistry::DefaultPath(env("/cfg", "/home/u")), "/cfg/tarnok/classes.json");
    EXPECT_EQ(ClassRegistry::DefaultPath(env("relative", "/home/u")), "/home/u/.config/tarnok/classes.json");
    EXPECT_EQ(ClassRegistry::DefaultPath(env(nullptr, "/home/u")), "/home/u/.config/tarnok/classes.json");
    EXPECT_EQ(ClassRegistry::DefaultPath(env(nullptr, nullptr)), "");
}

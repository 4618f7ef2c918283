// The RFID add-in transport against a stand-in add-in library built with the
// tests: what it receives, the picture file it finds, and its removal.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/win/System.h"
#include "printer/TransportTumra.h"

namespace tarnok {
namespace {

namespace fs = std::filesystem;

struct Slots {
    int code = 12345;
    std::u16string message = u"unset";
    TransportStatus status() { return {code, message}; }
};

class TumraTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tumra-test-XXXXXX";
        dir_ = ::mkdtemp(tmpl);
        record_ = dir_ + "/record.txt";
        ::setenv("TUMRA_STUB_RECORD", record_.c_str(), 1);
        ::unsetenv("TUMRA_STUB_RESULT");
        fs::create_directory(dir_ + "/tmp");
        env_.tempFolder = dir_ + "/tmp";
        job_.copies = 3;
        job_.printerName = "标签打印机 1";
        job_.paperName = "60x40";
        job_.chipClass = 2;
        job_.upChannel = 1;
        job_.bmp = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8};
        job_.width = 480;
        job_.height = 320;
        job_.rfidValue = "E2000017";
        job_.rfidMimeType = 1;
        job_.rfidReadonly = 1;
    }
    void TearDown() override {
        ::unsetenv("TUMRA_STUB_RECORD");
        ::unsetenv("TUMRA_STUB_RESULT");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::vector<std::string> RecordLines() {
        std::ifstream in(record_);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    bool TempFolderEmpty() { return fs::is_empty(env_.tempFolder); }

    std::string dir_, record_;
    TransportEnv env_;
    TumraJob job_;
};

TEST_F(TumraTest, HandsTheAddinItsElevenArgumentsAndAPrivatePicture) {
    TumraAddinBinding binding;
    ASSERT_TRUE(BindTumraAddin(binding, TUMRA_STUB_PATH));
    EXPECT_EQ(1, binding.loaded);
    Slots s;
    EXPECT_EQ(0, SendTumraJob(binding, job_, s.status(), env_));
    EXPECT_EQ(u"打印成功！", s.message);

    std::vector<std::string> lines = RecordLines();
    ASSERT_EQ(2u, lines.size());
    std::vector<std::string> args;
    std::stringstream ss(lines[0]);
    for (std::string a; std::getline(ss, a, '|');) args.push_back(a);
    ASSERT_EQ(11u, args.size());
    EXPECT_EQ("3", args[0]);
    EXPECT_EQ("标签打印机 1", args[1]);
    EXPECT_EQ("60x40", args[2]);
    EXPECT_EQ("2", args[3]);
    EXPECT_EQ("1", args[4]);
    // <temp folder>/XXXXXXXX-XXXX-xxxx-XXXX-XXXXXXXXXXXX.bmp
    std::string name = fs::path(args[5]).filename();
    EXPECT_EQ(env_.tempFolder, fs::path(args[5]).parent_path().string());
    ASSERT_EQ(40u, name.size()) << name;
    EXPECT_EQ(".bmp", name.substr(36));
    EXPECT_EQ("480", args[6]);
    EXPECT_EQ("320", args[7]);
    EXPECT_EQ("E2000017", args[8]);
    EXPECT_EQ("1", args[9]);
    EXPECT_EQ("1", args[10]);
    // The add-in found the whole picture, private to this user.
    EXPECT_EQ("found=1 regular=1 mode=600 size=10 head=BM", lines[1]);
    EXPECT_TRUE(TempFolderEmpty()) << "the picture must be removed after the call";
}

TEST_F(TumraTest, ProcessBindingLoadsTheAddinBesideTheProgram) {
    std::string folder = fs::path(TUMRA_STUB_PATH).parent_path();
    win::SetProgramFolderOverride(folder);
    TumraAddinBinding& binding = TumraAddin();
    win::SetProgramFolderOverride("");
    ASSERT_EQ(1, binding.loaded);
    EXPECT_EQ(folder + "/TumraAddin.so", binding.module.path());
    EXPECT_EQ(&binding, &TumraAddin()) << "bound once per process";
    Slots s;
    EXPECT_EQ(0, SendTumraJob(binding, job_, s.status(), env_));
}

TEST_F(TumraTest, AddinFailureCodeComesBackAndThePictureIsStillRemoved) {
    TumraAddinBinding binding;
    ASSERT_TRUE(BindTumraAddin(binding, TUMRA_STUB_PATH));
    ::setenv("TUMRA_STUB_RESULT", "-7", 1);
    Slots s;
    EXPECT_EQ(-7, SendTumraJob(binding, job_, s.status(), env_));
    EXPECT_EQ(-7, s.code);
    EXPECT_EQ(u"调用图玛RFID打印失败：-7", s.message);
    EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(TumraTest, MissingOrUnusableAddinAnswersNotLoaded) {
    struct Case {
        const char* why;
        std::string path;
    };
    const Case cases[] = {
        {"no such file", dir_ + "/TumraAddin.so"},
        {"relative path (never searched for)", "TumraAddin.so"},
        {"library without the export", TUMRA_NOEXPORT_PATH},
    };
    for (const Case& c : cases) {
        TumraAddinBinding binding;
        EXPECT_FALSE(BindTumraAddin(binding, c.path)) << c.why;
        EXPECT_EQ(0, binding.loaded) << c.why;
        EXPECT_FALSE(binding.module.isOpen()) << c.why;
        Slots s;
        EXPECT_EQ(-100, SendTumraJob(binding, job_, s.status(), env_)) << c.why;
        EXPECT_EQ(u"图玛RFID打印插件未装载！", s.message) << c.why;
        EXPECT_TRUE(TempFolderEmpty()) << c.why;
    }
}

TEST_F(TumraTest, PictureThatCannotBeWrittenFailsBeforeTheAddinIsCalled) {
    TumraAddinBinding binding;
    ASSERT_TRUE(BindTumraAddin(binding, TUMRA_STUB_PATH));
    Slots s;
    TransportEnv noFolder = env_;
    noFolder.tempFolder = dir_ + "/missing";
    EXPECT_EQ(-101, SendTumraJob(binding, job_, s.status(), noFolder));
    EXPECT_EQ(u"打印失败：无法创建临时图片文件！", s.message);

    TumraJob empty = job_;
    empty.bmp.clear();
    EXPECT_EQ(-103, SendTumraJob(binding, empty, s.status(), env_));
    EXPECT_EQ(u"保存图片失败失败！", s.message);
    EXPECT_TRUE(TempFolderEmpty());
    EXPECT_FALSE(fs::exists(record_)) << "the add-in must not have been called";
}

TEST_F(TumraTest, FileAlreadyAtThePictureNameIsNeverWrittenThrough) {
    // Someone planted a link, or a file, under the name the picture would get.
    std::string planted = env_.tempFolder + "/planted.bmp";
    std::string victim = dir_ + "/victim";
    TransportEnv env = env_;
    env.makeTempPath = [&](const std::string&) { return planted; };
    TumraAddinBinding binding;
    ASSERT_TRUE(BindTumraAddin(binding, TUMRA_STUB_PATH));
    for (bool link : {true, false}) {
        if (link) {
            ASSERT_EQ(0, ::symlink(victim.c_str(), planted.c_str()));
        } else {
            std::ofstream(planted) << "someone else's";
        }
        Slots s;
        EXPECT_EQ(-101, SendTumraJob(binding, job_, s.status(), env));
        EXPECT_EQ(u"打印失败：无法创建临时图片文件！", s.message);
        EXPECT_FALSE(fs::exists(victim));
        EXPECT_TRUE(fs::is_symlink(planted) || fs::exists(planted)) << "another's file is not ours to remove";
        ::unlink(planted.c_str());
    }
    EXPECT_FALSE(fs::exists(record_));
    // Two generated names never repeat.
    EXPECT_NE(MakeTumraPicturePath("/tmp"), MakeTumraPicturePath("/tmp"));
}

}  // namespace
}  // namespace tarnok

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "codec_test_support.hpp"
#include "encoder.hpp"
#include "os_error.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

using test::FolderTest;

TEST(IoCodeForTest, MapsErrnoToTheFileLayerCodes) {
    const struct {
        int err;
        int code;
    } table[] = {
        {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4}, {ENFILE, 4},  {EACCES, 5},   {EPERM, 5},
        {EROFS, 5},   {EISDIR, 5},       {ETXTBSY, 5}, {ENOSPC, 101}, {EDQUOT, 101}, {EFBIG, 101},
        {EIO, 1117},  {EBUSY, EBUSY},    {ELOOP, ELOOP},
    };
    for (const auto& [err, code] : table) {
        SCOPED_TRACE(err);
        EXPECT_EQ(detail::ioCodeFor(err, "/tmp/x"), code);
    }
}

class IoErrorConditionTest : public FolderTest {
protected:
    int codeOf(const std::function<void()>& run) {
        try {
            run();
        } catch (const EInOutError& e) {
            return e.code();
        }
        return 0;
    }
};

TEST_F(IoErrorConditionTest, MissingFileOrFolder) {
    EXPECT_EQ(detail::ioCodeFor(ENOENT, path("missing")), 2);
    EXPECT_EQ(detail::ioCodeFor(ENOENT, path("nofolder/missing")), 3);
    EXPECT_EQ(detail::ioCodeFor(ENOENT, "missing-in-current-folder"), 2);

    EXPECT_EQ(codeOf([&] { TamanoArchivo(path("missing")); }), 2);
    EXPECT_EQ(codeOf([&] { TamanoArchivo(path("nofolder/missing")); }), 3);
    EXPECT_EQ(codeOf([&] { LeerBytesCabecera(path("missing")); }), 2);
    const std::string file = makeFile("file", "x");
    EXPECT_EQ(codeOf([&] { TamanoArchivo(file + "/inside"); }), 3);
    EXPECT_EQ(codeOf([&] { Codificar20(file, path("nofolder/out.trv"), 4); }), 3);
    EXPECT_EQ(codeOf([&] { Codificar20(file, file + "/out.trv", 4); }), 3);
    EXPECT_EQ(codeOf([&] { Codificar20(file, std::string(300, 'n'), 4); }), 3);
}

TEST_F(IoErrorConditionTest, AccessDenied) {
    const std::string input = makeFile("in.bin", "abc");
    EXPECT_EQ(codeOf([&] { TamanoArchivo(folder()); }), 5);
    EXPECT_EQ(codeOf([&] { Codificar20(folder(), path("out.trv"), 4); }), 5);
    EXPECT_EQ(codeOf([&] { Codificar20(input, folder(), 4); }), 5);
    const std::string readOnly = makeFile("ro.trv", "old");
    ::chmod(readOnly.c_str(), 0444);
    EXPECT_EQ(codeOf([&] { Codificar20(input, readOnly, 4); }), 5);
    EXPECT_EQ(test::readFile(readOnly), "old");
}

TEST_F(IoErrorConditionTest, TooManyOpenFiles) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime checks the error object as it is built and
    // needs descriptors of its own for that, which this test has taken away.
    GTEST_SKIP() << "needs a build without sanitizers";
#endif
    const std::string input = makeFile("in.bin", "abc");
    const int code = test::runInChild([&] {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 90;
        const rlimit normal = limit;
        limit.rlim_cur = 0;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 90;
        try {
            TamanoArchivo(input);
        } catch (const EInOutError& e) {
            if (::setrlimit(RLIMIT_NOFILE, &normal) != 0) return 91;
            return e.code();
        }
        return 0;
    });
    EXPECT_EQ(code, 4);
}

TEST_F(IoErrorConditionTest, DiskFullLeavesNothingBehind) {
    const std::string input = makeFile("in.bin", test::randomBytes(200000, 7));
    const std::string output = makeFile("out.trv", "previous text");
    const auto before = entries();
    const int code = test::runInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{100000, 100000};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 90;
        try {
            Codificar20(input, output, 4);
        } catch (const EInOutError& e) {
            return e.code();
        }
        return 0;
    });
    EXPECT_EQ(code, 101);
    EXPECT_EQ(test::readFile(output), "previous text");
    EXPECT_EQ(entries(), before);
}

TEST_F(IoErrorConditionTest, InputShorterThanItsSizeIsReadBeyondEnd) {
    // The input shrinks while it is read: the sink truncates it at the first
    // check between blocks.
    const std::string input = makeFile("in.bin", test::randomBytes(10000, 3));
    test::RecordingSink sink;
    sink.onCancelCheck = [&](int check) {
        if (check == 2) ::truncate(input.c_str(), 100);
        return false;
    };
    const int code = codeOf([&] {
        detail::encodeFileInBlocks(input, Destination::file(path("out.trv")), EncodeOptions{}, &sink, 40);
    });
    EXPECT_EQ(code, 100);
    EXPECT_EQ(entries(), std::vector<std::string>{"in.bin"});
}

}  // namespace
}  // namespace tarvinel

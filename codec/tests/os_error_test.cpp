/*
 * Tests how operating-system failures become EInOutError codes. ioCodeFor maps an errno value to
 * an ErrorCode, using the path to tell the ENOENT cases apart, and passes unlisted values through
 * as their own number. The other tests cause real failures through TamanoArchivo,
 * LeerBytesCabecera, Codificar20, encodeFile and encodeFileInBlocks in a temporary folder. They
 * check both the code and the errno kept in systemError. Limits on open files and file size are
 * set inside children started by runForked, so the test process keeps its own limits, and each
 * child reports the code through its exit status.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "codec_test_support.hpp"
#include "encoder.hpp"
#include "file_runs.hpp"
#include "os_error.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

using test::FolderTest;

TEST(IoCodeForTest, MapsErrnoToTheFileLayerCodes) {
    using enum ErrorCode;
    const struct {
        int err;
        ErrorCode code;
    } table[] = {
        {ENOTDIR, InvalidFilename}, {ENAMETOOLONG, InvalidFilename},
        {EMFILE, TooManyOpenFiles}, {ENFILE, TooManyOpenFiles},
        {EACCES, AccessDenied},     {EPERM, AccessDenied},
        {EROFS, AccessDenied},      {EISDIR, AccessDenied},
        {ETXTBSY, AccessDenied},    {ENOSPC, DiskFull},
        {EDQUOT, DiskFull},         {EFBIG, DiskFull},
        {EIO, DeviceError},         {EBUSY, ErrorCode{EBUSY}},
        {ELOOP, ErrorCode{ELOOP}},
    };
    for (const auto& [err, code] : table) {
        SCOPED_TRACE(err);
        EXPECT_EQ(detail::ioCodeFor(err, "/tmp/x"), code);
    }
}

class IoErrorConditionTest : public FolderTest {
protected:
    // Returns the code of the EInOutError that run throws, or nullopt when run returns normally.
    // Exceptions of any other type pass on to the test.
    std::optional<ErrorCode> codeOf(const std::function<void()>& run) {
        try {
            run();
        } catch (const EInOutError& e) {
            return e.code();
        }
        return std::nullopt;
    }
};

TEST_F(IoErrorConditionTest, MissingFileOrFolder) {
    // ENOENT becomes FileNotFound when the folder part exists and InvalidFilename when it does
    // not. A bare name refers to the current folder, which exists.
    EXPECT_EQ(detail::ioCodeFor(ENOENT, path("missing")), ErrorCode::FileNotFound);
    EXPECT_EQ(detail::ioCodeFor(ENOENT, path("nofolder/missing")), ErrorCode::InvalidFilename);
    EXPECT_EQ(detail::ioCodeFor(ENOENT, "missing-in-current-folder"), ErrorCode::FileNotFound);

    EXPECT_EQ(codeOf([&] { TamanoArchivo(path("missing")); }), ErrorCode::FileNotFound);
    EXPECT_EQ(codeOf([&] { TamanoArchivo(path("nofolder/missing")); }), ErrorCode::InvalidFilename);
    EXPECT_EQ(codeOf([&] { LeerBytesCabecera(path("missing")); }), ErrorCode::FileNotFound);
    const std::string file = makeFile("file", "x");
    // A path that goes through a regular file, or that has a 300-character name, is also reported
    // as InvalidFilename.
    EXPECT_EQ(codeOf([&] { TamanoArchivo(file + "/inside"); }), ErrorCode::InvalidFilename);
    EXPECT_EQ(codeOf([&] { Codificar20(file, path("nofolder/out.trv"), 4); }), ErrorCode::InvalidFilename);
    EXPECT_EQ(codeOf([&] { Codificar20(file, file + "/out.trv", 4); }), ErrorCode::InvalidFilename);
    EXPECT_EQ(codeOf([&] { Codificar20(file, std::string(300, 'n'), 4); }), ErrorCode::InvalidFilename);
}

TEST_F(IoErrorConditionTest, AccessDenied) {
    const std::string input = makeFile("in.bin", "abc");
    // A folder used as input or as output fails with EISDIR, which maps to AccessDenied.
    EXPECT_EQ(codeOf([&] { TamanoArchivo(folder()); }), ErrorCode::AccessDenied);
    EXPECT_EQ(codeOf([&] { Codificar20(folder(), path("out.trv"), 4); }), ErrorCode::AccessDenied);
    EXPECT_EQ(codeOf([&] { Codificar20(input, folder(), 4); }), ErrorCode::AccessDenied);
    const std::string readOnly = makeFile("ro.trv", "old");
    ::chmod(readOnly.c_str(), 0444);
    EXPECT_EQ(codeOf([&] { Codificar20(input, readOnly, 4); }), ErrorCode::AccessDenied);
    // The refused write must leave the read-only file's old contents in place.
    EXPECT_EQ(test::readFile(readOnly), "old");
}

TEST_F(IoErrorConditionTest, CarriesTheSystemErrorOfTheFailedCall) {
    const std::string input = makeFile("in.bin", "abc");
    const std::string readOnly = makeFile("ro.trv", "old");
    ::chmod(readOnly.c_str(), 0444);
    const struct {
        const char* name;
        std::function<void()> run;
        int systemError;
    } cases[] = {
        {"missing input", [&] { TamanoArchivo(path("missing")); }, ENOENT},
        {"missing folder", [&] { Codificar20(input, path("nofolder/out.trv"), 4); }, ENOENT},
        {"file as folder", [&] { TamanoArchivo(input + "/inside"); }, ENOTDIR},
        {"folder as input", [&] { TamanoArchivo(folder()); }, EISDIR},
        {"folder as output", [&] { Codificar20(input, folder(), 4); }, EISDIR},
        {"read-only output", [&] { Codificar20(input, readOnly, 4); }, EACCES},
        {"taken new file", [&] { encodeFile(input, Destination::newFile(readOnly), {}); }, EEXIST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            // Reached only when run returns without throwing.
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.systemError(), c.systemError) << e.what();
        }
    }
}

TEST_F(IoErrorConditionTest, TooManyOpenFiles) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime checks the error object as it is built and
    // needs descriptors of its own for that, which this test has taken away.
    GTEST_SKIP() << "needs a build without sanitizers";
#endif
    const std::string input = makeFile("in.bin", "abc");
    const test::ChildResult child = test::runForked([&] {
        // In the child, a soft limit of 0 descriptors makes any open fail with EMFILE. The old
        // limit is restored before the code is turned into an exit status, and 90 and 91 report
        // failed setup.
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 90;
        const rlimit normal = limit;
        limit.rlim_cur = 0;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 90;
        try {
            TamanoArchivo(input);
        } catch (const EInOutError& e) {
            if (::setrlimit(RLIMIT_NOFILE, &normal) != 0) return 91;
            return test::exitStatusFor(e.code());
        }
        return 0;
    });
    EXPECT_EQ(child.exitCode, test::exitStatusFor(ErrorCode::TooManyOpenFiles)) << child.err;
}

TEST_F(IoErrorConditionTest, DiskFullLeavesNothingBehind) {
    const std::string input = makeFile("in.bin", test::randomBytes(200000, 7));
    const std::string output = makeFile("out.trv", "previous text");
    const auto before = entries();
    test::ChildSetup smallFiles;
    // A 100000-byte file size limit makes the write fail partway through encoding 200000 input
    // bytes, which maps to DiskFull. The parent then checks that the output still holds "previous
    // text" and that the folder gained no entries.
    smallFiles.fileSizeLimit = 100000;
    const test::ChildResult child = test::runForked(
        [&] {
            try {
                Codificar20(input, output, 4);
            } catch (const EInOutError& e) {
                return test::exitStatusFor(e.code());
            }
            return 0;
        },
        smallFiles);
    EXPECT_EQ(child.exitCode, test::exitStatusFor(ErrorCode::DiskFull)) << child.err;
    EXPECT_EQ(test::readFile(output), "previous text");
    EXPECT_EQ(entries(), before);
}

TEST_F(IoErrorConditionTest, InputShorterThanItsSizeIsReadBeyondEnd) {
    // The input shrinks while it is read: the sink truncates it at the first
    // check between blocks.
    const std::string input = makeFile("in.bin", test::randomBytes(10000, 3));
    test::RecordingSink sink;
    // The sink is asked between blocks with a running count, and at check 2 the input is cut to
    // 100 bytes. The following 40-byte reads then find fewer bytes than the size taken at the
    // start, which gives ReadBeyondEnd. Returning false lets the run go on.
    sink.onCancelCheck = [&](int check) {
        if (check == 2) {
            EXPECT_EQ(::truncate(input.c_str(), 100), 0);
        }
        return false;
    };
    const auto code = codeOf(
        [&] { detail::encodeFileInBlocks(input, Destination::file(path("out.trv")), EncodeOptions{}, &sink, 40); });
    EXPECT_EQ(code, ErrorCode::ReadBeyondEnd);
    // The failed run leaves no out.trv behind.
    EXPECT_EQ(entries(), std::vector<std::string>{"in.bin"});
}

}  // namespace
}  // namespace tarvinel

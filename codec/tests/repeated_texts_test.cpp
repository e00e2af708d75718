// The rule of several texts in one input: a later text under an earlier
// one's name is a repeat when its decoded bytes are the earlier one's, and
// takes that name otherwise; any other text is new.
#include <string>
#include <vector>

#include "codec_test_support.hpp"

namespace tarvinel::test {
namespace {

class RepeatedTextsTest : public FolderTest {
protected:
    // A text file of `bytes` under `name`, by `method` and `width`.
    std::string textFile(const std::string& file, const std::string& bytes, const std::string& name,
                         Method method = Method::V20, int width = 4) {
        return makeFile(file, encodedText(bytes, method, width, name));
    }

    // Two texts noted, a.bin and b.bin, as a run that wrote them has.
    RepeatedTexts twoNoted() {
        RepeatedTexts texts;
        EXPECT_EQ(texts.classify("a.bin", digestOfText(textFile("a.trv", a_, "a.bin"))).kind, RepeatedTexts::Kind::New);
        EXPECT_EQ(texts.classify("b.bin", digestOfText(textFile("b.trv", b_, "b.bin"))).kind, RepeatedTexts::Kind::New);
        return texts;
    }

    std::string a_ = randomBytes(3000, 31);
    std::string b_ = randomBytes(500, 32);
};

TEST_F(RepeatedTextsTest, ALaterTextIsToldByItsNameAndDecodedBytes) {
    std::string damaged = encodedText(a_, Method::V20, 4, "a.bin");
    damaged[damaged.find('\n') + 5] = ' ';
    struct Case {
        const char* name;
        std::string headerName;
        std::string text;
        RepeatedTexts::Kind kind;
        std::size_t earlier;
    };
    const std::vector<Case> cases{
        {"the same bytes under the same name", "a.bin", encodedText(a_, Method::V20, 4, "a.bin"),
         RepeatedTexts::Kind::Repeat, 0},
        {"the same bytes by another width", "a.bin", encodedText(a_, Method::V20, 2, "a.bin"),
         RepeatedTexts::Kind::Repeat, 0},
        {"the same bytes by the other method", "b.bin", encodedText(b_, Method::V12, 4, "b.bin"),
         RepeatedTexts::Kind::Repeat, 1},
        {"other bytes under an earlier name", "b.bin", encodedText(a_, Method::V20, 4, "b.bin"),
         RepeatedTexts::Kind::NameTaken, 1},
        {"a text that does not decode under an earlier name", "a.bin", damaged, RepeatedTexts::Kind::NameTaken, 0},
        {"the same bytes under a new name", "c.bin", encodedText(a_, Method::V20, 4, "c.bin"), RepeatedTexts::Kind::New,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RepeatedTexts texts = twoNoted();
        const RepeatedTexts::Verdict verdict =
            texts.classify(c.headerName, digestOfText(makeFile("later.trv", c.text)));
        EXPECT_EQ(verdict.kind, c.kind);
        EXPECT_EQ(verdict.earlier, c.earlier);
    }
}

// A new text is noted: a later one under its name is compared to it.
TEST_F(RepeatedTextsTest, ANewTextIsComparedWithTheTextsAfterIt) {
    RepeatedTexts texts = twoNoted();
    ASSERT_EQ(texts.classify("c.bin", digestOfText(textFile("c.trv", b_, "c.bin"))).kind, RepeatedTexts::Kind::New);
    const RepeatedTexts::Verdict again =
        texts.classify("c.bin", digestOfText(textFile("c2.trv", b_, "c.bin", Method::V20, 1)));
    EXPECT_EQ(again.kind, RepeatedTexts::Kind::Repeat);
    EXPECT_EQ(again.earlier, 2u);
}

// An earlier text is read for its bytes only when a later one takes its
// name, and once: gone afterwards, it is still told by what was read.
TEST_F(RepeatedTextsTest, AnEarlierTextIsReadOnlyWhenNeededAndOnce) {
    RepeatedTexts texts = twoNoted();
    ::unlink(path("b.trv").c_str());
    EXPECT_EQ(texts.classify("c.bin", digestOfText(textFile("c.trv", b_, "c.bin"))).kind, RepeatedTexts::Kind::New);
    EXPECT_EQ(texts.classify("a.bin", digestOfText(textFile("a2.trv", a_, "a.bin"))).kind, RepeatedTexts::Kind::Repeat);
    ::unlink(path("a.trv").c_str());
    EXPECT_EQ(texts.classify("a.bin", digestOfText(textFile("a3.trv", a_, "a.bin", Method::V12))).kind,
              RepeatedTexts::Kind::Repeat);
}

TEST_F(RepeatedTextsTest, ACancelIsThrownNotTakenForOtherBytes) {
    RepeatedTexts texts = twoNoted();
    RecordingSink cancel;
    cancel.onCancelCheck = [](int) { return true; };
    const std::string later = textFile("a2.trv", a_, "a.bin");
    try {
        texts.classify("a.bin", digestOfText(later), &cancel);
        FAIL() << "not cancelled";
    } catch (const Error& error) {
        EXPECT_EQ(error.code(), ErrorCode::Cancelled);
    }
}

}  // namespace
}  // namespace tarvinel::test

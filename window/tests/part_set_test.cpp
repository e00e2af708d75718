// A part of a split file given alone: the window finds the other parts in
// its folder and writes the file they were cut from, asks before replacing
// one that is there, and when parts are missing writes nothing and names
// each by number and byte range; a part of another file under the same
// name is not used, and said.
#include "CodecRun.hpp"
#include "EnvelopeFiles.hpp"
#include "StatusLine.hpp"
#include "WindowFixture.hpp"
#include "part_texts.hpp"

#include <QDir>
#include <QFile>
#include <QTest>

namespace tarvinel::window::test {
namespace {

// Within this bound the 5,000 bytes below make three parts of 2,092,
// 2,092 and 816 bytes.
constexpr std::int64_t kPartBound = 3000;

class PartSetTest : public WindowTest {
protected:
    void SetUp() override { openWindow(); }
    void TearDown() override { setBeforeOutputHookForTesting({}); }

    static QString nameOf(int number) { return QStringLiteral("x.bin.%1.trv").arg(number, 3, 10, QLatin1Char('0')); }

    // Writes the parts of `texts` whose numbers are given under the names
    // the set gives them.
    void writeParts(const std::vector<std::string>& texts, std::initializer_list<int> numbers) {
        for (const int number : numbers) writeBytes(pathOf(nameOf(number)), texts.at(number - 1));
    }

    // Decodes part 2 through GO!, and waits for what its end shows.
    std::optional<RunWorker::Outcome> decodeSecondPart() {
        nameTextToDecode(pathOf(nameOf(2)));
        const std::optional<RunWorker::Outcome> outcome = clickGoAndWait();
        QTest::qWait(50);  // the message box comes once the end is shown
        return outcome;
    }

    QString status() const { return control<StatusLine>("LabelEstado")->accessibleName(); }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    const std::string bytes_ = randomBytes(5000, 21);
    const std::vector<std::string> parts_ = tarvinel::test::partTexts(bytes_, "x.bin", kPartBound);
    const std::vector<std::string> otherFile_ = tarvinel::test::partTexts(randomBytes(5000, 22), "x.bin", kPartBound);
    const QStringList allParts_ = {nameOf(1), nameOf(2), nameOf(3)};
};

TEST_F(PartSetTest, TheSecondOfThreeRebuildsTheWholeFile) {
    ASSERT_EQ(parts_.size(), 3u);
    writeParts(parts_, {1, 2, 3});
    nameTextToDecode(pathOf(nameOf(2)));
    // The file the parts were cut from, not the slice of this one.
    EXPECT_EQ(output()->text(), pathOf("x.bin"));
    EXPECT_EQ(clickGoAndWait(), RunWorker::Outcome::Finished);
    QTest::qWait(50);
    EXPECT_EQ(readBytes(pathOf("x.bin")), bytes_);
    EXPECT_EQ(files(), QStringList({"x.bin"}) + allParts_);
    EXPECT_EQ(status(), "Hecho: x.bin, 3 partes, 5,0 kB");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(PartSetTest, WhenPartsAreMissingNothingIsWrittenAndEachIsNamed) {
    struct Case {
        const char* name;
        std::function<void()> folderHolds;
        QStringList told;  // the lines of the one message box
        QString status;
    };
    const QString header =
        QStringLiteral(u"No se ha escrito «x.bin»: en la carpeta «%1» faltan partes.").arg(folder.path());
    const Case cases[] = {
        {"the last part",
         [&] {
             writeParts(parts_, {1, 2});
         },
         {header, QStringLiteral(u"Falta la parte 3 de 3, los bytes 4184 a 4999.")},
         "Detenido: x.bin; falta 1 de sus 3 partes, no se ha escrito nada"},
        {"the first and the last",
         [&] { writeParts(parts_, {2}); },
         {header, QStringLiteral(u"Falta la parte 1 de 3, los bytes 0 a 2091."),
          QStringLiteral(u"Falta la parte 3 de 3, los bytes 4184 a 4999.")},
         "Detenido: x.bin; faltan 2 de sus 3 partes, no se ha escrito nada"},
        {"the last, another file's under its name",
         [&] {
             writeParts(parts_, {1, 2});
             writeParts(otherFile_, {3});
         },
         {header, QStringLiteral(u"Falta la parte 3 de 3, los bytes 4184 a 4999."),
          QStringLiteral(u"«x.bin.003.trv» es parte de otro archivo con el mismo nombre: no se ha usado.")},
         "Detenido: x.bin; falta 1 de sus 3 partes, no se ha escrito nada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : allParts_) QFile::remove(pathOf(name));
        dialogs.messages.clear();
        c.folderHolds();
        const QStringList before = files();
        EXPECT_EQ(decodeSecondPart(), RunWorker::Outcome::Finished);
        EXPECT_EQ(files(), before);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].split(u'\n'), c.told);
        EXPECT_EQ(status(), c.status);
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    }
}

TEST_F(PartSetTest, AFileOfAnotherSetUnderAPartsNameIsLeftOutAndTheRestJoin) {
    // Another x.bin was split into more parts; its fourth lies beside the
    // three of this one, under a name this set does not give.
    const std::vector<std::string> larger = tarvinel::test::partTexts(randomBytes(9000, 23), "x.bin", kPartBound);
    ASSERT_GE(larger.size(), 4u);
    writeParts(parts_, {1, 2, 3});
    writeBytes(pathOf(nameOf(4)), larger[3]);
    EXPECT_EQ(decodeSecondPart(), RunWorker::Outcome::Finished);
    EXPECT_EQ(readBytes(pathOf("x.bin")), bytes_);
    EXPECT_EQ(status(), "Hecho: x.bin, 3 partes, 5,0 kB");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
}

TEST_F(PartSetTest, PartsSavedTogetherInOneFileJoinWithThoseBesideIt) {
    struct Case {
        const char* name;
        std::string saved;        // the one file given
        std::vector<int> beside;  // the parts in the folder too
    };
    const Case cases[] = {
        {"every part, in another order", "Hola,\r\n" + parts_[2] + parts_[0] + "\r\n" + parts_[1], {}},
        {"two of them, the third beside", parts_[1] + parts_[0], {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : allParts_ + QStringList({"x.bin", "saved.eml"})) QFile::remove(pathOf(name));
        writeBytes(pathOf("saved.eml"), c.saved);
        for (const int number : c.beside) writeParts(parts_, {number});
        nameTextToDecode(pathOf("saved.eml"));
        EXPECT_EQ(output()->text(), pathOf("x.bin"));
        EXPECT_EQ(clickGoAndWait(), RunWorker::Outcome::Finished);
        QTest::qWait(50);
        EXPECT_EQ(readBytes(pathOf("x.bin")), bytes_);
        EXPECT_EQ(status(), "Hecho: x.bin, 3 partes, 5,0 kB");
        // Nothing more is offered: the other texts were the file's parts.
        EXPECT_TRUE(dialogs.questions.isEmpty()) << dialogs.questions.join('\n').toStdString();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    }
}

TEST_F(PartSetTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    struct Case {
        bool replace;
        std::string afterwards;
    };
    const Case cases[] = {{false, "the user's own x.bin"}, {true, bytes_}};
    writeParts(parts_, {1, 2, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replace ? "Sí" : "No");
        writeBytes(pathOf("x.bin"), "the user's own x.bin");
        dialogs.questions.clear();
        dialogs.yesNoAnswers = {c.replace};
        decodeSecondPart();
        ASSERT_EQ(dialogs.questions.size(), 1);
        EXPECT_EQ(dialogs.questions[0],
                  QStringLiteral(u"El archivo «%1» ya existe. ¿Desea reemplazarlo?").arg(pathOf("x.bin")));
        EXPECT_EQ(readBytes(pathOf("x.bin")), c.afterwards);
        EXPECT_EQ(files(), QStringList({"x.bin"}) + allParts_);
    }
}

TEST_F(PartSetTest, ACancelledJoinLeavesNothingBehind) {
    writeParts(parts_, {1, 2, 3});
    // Once the parts are found, as the join begins.
    setBeforeOutputHookForTesting([this] { frm->runWorker().requestCancel(); });
    EXPECT_EQ(decodeSecondPart(), RunWorker::Outcome::Cancelled);
    EXPECT_EQ(files(), allParts_);
    EXPECT_EQ(status(), "Cancelado: no se ha escrito nada en x.bin");
}

TEST_F(PartSetTest, AnAlteredPartStopsTheJoinWithItsNumber) {
    std::string altered = parts_[0];
    // A data character of the first line after the header, another one of
    // the alphabet: the text still decodes, to other bytes.
    const std::size_t data = altered.find("\r\n") + 2;
    altered[data] = altered[data] == 'A' ? 'B' : 'A';
    writeBytes(pathOf(nameOf(1)), altered);
    writeParts(parts_, {2, 3});
    EXPECT_EQ(decodeSecondPart(), RunWorker::Outcome::Failed);
    EXPECT_EQ(files(), allParts_);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(u"La parte 1 de 3 fue alterada")) << dialogs.errors[0].toStdString();
}

}  // namespace
}  // namespace tarvinel::window::test

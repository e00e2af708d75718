// The window's run after "Sí" onto what another user planted at the
// output's name, in a sticky 1777 folder and in a group's 2770 one: their
// FIFO or socket is refused, named in Spanish, with nothing written; a link
// gives way to the output, whatever it led to.
#include "EnvelopeFiles.hpp"
#include "WindowFixture.hpp"
#include "named_cases.hpp"
#include "shared_folder.hpp"

#include <tarvinel/codec.hpp>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace tarvinel::window::test {
namespace {

using tarvinel::test::PlantedTrap;
using tarvinel::test::SharedFolder;
using tarvinel::test::Trap;

struct TrapCase {
    std::string name;
    Trap trap;
    SharedFolder folder;
    bool decode;
};

std::vector<TrapCase> trapCases() {
    std::vector<TrapCase> cases;
    for (const Trap trap : {Trap::Fifo, Trap::LinkToFifo, Trap::LinkToStdout, Trap::LinkToTerminal, Trap::Socket}) {
        for (const bool decode : {false, true}) {
            for (const SharedFolder folder : {SharedFolder::Sticky, SharedFolder::Group}) {
                cases.push_back({std::string(nameOf(trap)) + (decode ? "_decode_" : "_encode_") + nameOf(folder), trap,
                                 folder, decode});
            }
        }
    }
    return cases;
}

using tarvinel::test::PrintTo;

class PlantedOutputTest : public WindowTest, public ::testing::WithParamInterface<TrapCase> {
protected:
    void SetUp() override {
        ::chmod(folder.path().toStdString().c_str(), 0755);
        tarvinel::test::makeSharedFolder(pathOf("shared").toStdString(), GetParam().folder);
        writeBytes(pathOf("shared/data.bin"), "the victim's data\n");
        encodeFile(pathOf("shared/data.bin").toStdString(), Destination::file(pathOf("shared/mail.trv").toStdString()),
                   EncodeOptions{});
        openWindow();
    }
};

TEST_P(PlantedOutputTest, NothingReachesWhatAnotherUserPlanted) {
    const TrapCase& c = GetParam();
    const QString target = pathOf(c.decode ? "shared/data.out" : "shared/data.trv");
    PlantedTrap trap(c.trap, target.toStdString());
    if (c.decode) {
        nameTextToDecode(pathOf("shared/mail.trv"));
    } else {
        tabs()->setTabIndex(0);
        input()->setText(pathOf("shared/data.bin"));
    }
    output()->setText(target);
    dialogs.yesNoAnswers = {true};

    const std::optional<RunWorker::Outcome> outcome = clickGoAndWait();

    EXPECT_TRUE(dialogs.yesNoAnswers.empty()) << "not asked before replacing";
    EXPECT_EQ(trap.heard(), "") << "the planted FIFO got the bytes";
    struct stat st {};
    ASSERT_EQ(::lstat(target.toStdString().c_str(), &st), 0);
    const QString named = QString::fromUtf8("«%1» es ").arg(target);
    switch (c.trap) {
        case Trap::Fifo:
            EXPECT_EQ(outcome, RunWorker::Outcome::Failed);
            ASSERT_EQ(dialogs.errors.size(), 1);
            EXPECT_EQ(
                dialogs.errors.first(),
                named + QString::fromUtf8("una tubería con nombre (FIFO) de otro usuario: no se ha escrito nada."));
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            break;
        case Trap::Socket:
            EXPECT_EQ(outcome, RunWorker::Outcome::Failed);
            ASSERT_EQ(dialogs.errors.size(), 1);
            EXPECT_EQ(dialogs.errors.first(),
                      named + QString::fromUtf8("un socket, no un archivo normal: no se ha escrito nada."));
            EXPECT_TRUE(S_ISSOCK(st.st_mode));
            break;
        default:
            EXPECT_EQ(outcome, RunWorker::Outcome::Finished);
            EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(" | ").toStdString();
            EXPECT_TRUE(S_ISREG(st.st_mode));
            // Read only a file: through a link, the test would wait at the FIFO.
            if (S_ISREG(st.st_mode) && c.decode) {
                EXPECT_EQ(readBytes(target), "the victim's data\n");
            }
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowTraps, PlantedOutputTest, ::testing::ValuesIn(trapCases()), tarvinel::test::byName);

}  // namespace
}  // namespace tarvinel::window::test

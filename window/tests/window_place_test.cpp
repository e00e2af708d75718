// The window opens where it was last closed, kept across restarts, unless
// that place is on no screen any more.
#include "WindowFixture.hpp"

#include <QGuiApplication>
#include <QScreen>

namespace tarvinel::window::test {
namespace {

class WindowPlaceTest : public WindowTest {};

TEST_F(WindowPlaceTest, OpensWhereItWasLastClosedOrAsDesigned) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct Case {
        const char* what;
        QPoint closedAt;
        QPoint opensAt;
    };
    const Case cases[] = {
        {"moved", screen.topLeft() + QPoint(230, 140), screen.topLeft() + QPoint(230, 140)},
        {"moved again", screen.topLeft() + QPoint(12, 34), screen.topLeft() + QPoint(12, 34)},
        {"off every screen", screen.bottomRight() + QPoint(5000, 5000), QPoint(161, 93)},
    };
    openWindow();
    EXPECT_EQ(frm->pos(), QPoint(161, 93)) << "nothing remembered yet";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frm->move(c.closedAt);
        ASSERT_TRUE(frm->close());
        openWindow();
        EXPECT_EQ(frm->pos(), c.opensAt);
    }
}

}  // namespace
}  // namespace tarvinel::window::test

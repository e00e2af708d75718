// The window in a light and in a dark palette, and in a palette changed
// while it is open: the selected tab and the keyboard focus must be plain to
// see, and typed text readable. Judged from the pixels the window paints,
// by colour distance for the faces of the tabs and by contrast ratio for the
// focus and text.
#include "WindowFixture.hpp"

#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <ostream>

namespace tarvinel::window::test {
namespace {

// Two faces a user tells apart at a glance are this far apart in RGB; the
// shades of a pressed and a raised button that a dark palette gives (greys
// 85 and 72) are about 22 apart.
constexpr double kDistinctFaces = 60.0;
// The least contrast for a focus indicator against what it replaces, and
// for text against its background.
constexpr double kNonTextContrast = 3.0;
constexpr double kTextContrast = 4.5;

double channelLight(int value) {
    const double v = value / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * channelLight(c.red()) + 0.7152 * channelLight(c.green()) + 0.0722 * channelLight(c.blue());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double distance(const QColor& a, const QColor& b) {
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

// The colour most of an area shows: a button's face, around its text.
QColor faceOf(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return QColor::fromRgb(most);
}

// The pixels of an area that change, between two pictures, by at least the
// contrast a focus indicator needs.
int pixelsChangedClearly(const QImage& before, const QImage& after, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += contrastRatio(before.pixelColor(x, y), after.pixelColor(x, y)) >= kNonTextContrast;
    return count;
}

// The "darker" colour scheme of qt6ct, as a user of a dark desktop has it.
QPalette darkPalette() {
    QPalette dark;
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::WindowText, QColor(0xffffff)},    {QPalette::Button, QColor(0x424245)},
        {QPalette::Light, QColor(0x979797)},         {QPalette::Midlight, QColor(0x5e5c5b)},
        {QPalette::Dark, QColor(0x302f2e)},          {QPalette::Mid, QColor(0x4a4947)},
        {QPalette::Text, QColor(0xffffff)},          {QPalette::BrightText, QColor(0xffffff)},
        {QPalette::ButtonText, QColor(0xffffff)},    {QPalette::Base, QColor(0x3d3d3d)},
        {QPalette::Window, QColor(0x222020)},        {QPalette::Shadow, QColor(0xe7e4e0)},
        {QPalette::Highlight, QColor(0x12608a)},     {QPalette::HighlightedText, QColor(0xf9f9f9)},
        {QPalette::AlternateBase, QColor(0x5c5b5a)},
    };
    for (const auto& [role, colour] : roles) dark.setColor(role, colour);
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        dark.setColor(QPalette::Disabled, role, QColor(0x808080));
    return dark;
}

enum class Scheme { Light, Dark, DarkWhileOpen };

const char* nameOf(Scheme scheme) {
    switch (scheme) {
        case Scheme::Light: return "Light";
        case Scheme::Dark: return "Dark";
        case Scheme::DarkWhileOpen: return "DarkWhileOpen";
    }
    return "Unknown";
}

void PrintTo(Scheme scheme, std::ostream* os) { *os << nameOf(scheme); }

std::string schemeName(const ::testing::TestParamInfo<Scheme>& info) { return nameOf(info.param); }

class PaletteTest : public WindowTest, public ::testing::WithParamInterface<Scheme> {
protected:
    PaletteTest() : savedPalette_(QApplication::palette()) {}
    ~PaletteTest() override { QApplication::setPalette(savedPalette_); }

    void SetUp() override {
        QApplication::setPalette(GetParam() == Scheme::Dark ? darkPalette() : QApplication::style()->standardPalette());
        openWindow();
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    }

    // Whatever was done before it in the light palette, the desktop may turn
    // dark at this point. Qt passes a new palette on to the widgets only
    // while the application runs its event loop, as it does for a desktop.
    void paletteMayChangeNow() {
        if (GetParam() != Scheme::DarkWhileOpen) return;
        QTimer::singleShot(0, qApp, [] {
            QApplication::setPalette(darkPalette());
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(); });
        });
        QApplication::exec();
        ASSERT_EQ(frm->palette().color(QPalette::Window), darkPalette().color(QPalette::Window));
    }

    // What the focus adds around control: the control and its surroundings
    // (up to margin pixels out) painted focused and then with the focus
    // elsewhere; the pixels that change clearly between the two.
    int focusMarkPixels(QWidget* control, QWidget* elsewhere, const QRect& where, int margin) {
        QWidget* surroundings = control->parentWidget();
        control->setFocus();
        EXPECT_TRUE(control->hasFocus());
        const QImage focused = surroundings->grab().toImage();
        elsewhere->setFocus();
        EXPECT_FALSE(control->hasFocus());
        const QImage unfocused = surroundings->grab().toImage();
        const QRect area = where.adjusted(-margin, -margin, margin, margin).intersected(focused.rect());
        return pixelsChangedClearly(unfocused, focused, area);
    }

private:
    QPalette savedPalette_;
};

TEST_P(PaletteTest, TheSelectedTabStandsOutFromTheOtherTabAndTheWindow) {
    paletteMayChangeNow();
    QTabBar* bar = tabs()->tabBar();
    for (int selected : {0, 1}) {
        SCOPED_TRACE(selected == 0 ? "Codificar selected" : "Decodificar selected");
        tabs()->setTabIndex(selected);
        const QImage picture = frm->grab().toImage();
        const QPoint barAt = bar->mapTo(frm.get(), QPoint(0, 0));
        const auto face = [&](int index) {
            return faceOf(picture, bar->tabRect(index).adjusted(4, 4, -7, -4).translated(barAt));
        };
        // Between the tabs and the gauge's frame the window shows through.
        const QColor window = faceOf(picture, QRect(barAt + QPoint(bar->width() + 3, 4), QSize(8, 12)));
        const QColor selectedFace = face(selected);
        EXPECT_GE(distance(selectedFace, face(1 - selected)), kDistinctFaces)
            << selectedFace.name().toStdString() << " vs " << face(1 - selected).name().toStdString();
        EXPECT_GE(distance(selectedFace, window), kDistinctFaces)
            << selectedFace.name().toStdString() << " vs " << window.name().toStdString();
    }
}

TEST_P(PaletteTest, TheFocusIsMarkedClearlyOnEveryKindOfControl) {
    paletteMayChangeNow();
    QTabBar* bar = tabs()->tabBar();
    const struct {
        const char* name;
        QWidget* control;
        QWidget* elsewhere;
        QRect where;  // in the control's parent
    } cases[] = {
        {"input box", input(), go(), input()->geometry()},
        {"GO!", go(), input(), go()->geometry()},
        {"method box", method(), input(), method()->geometry()},
        {"selected tab", bar, input(), bar->tabRect(bar->currentIndex()).translated(bar->pos())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int perimeter = 2 * (c.where.width() + c.where.height());
        // At least a line around half the control, in a colour that stands
        // out from what was there before.
        EXPECT_GE(focusMarkPixels(c.control, c.elsewhere, c.where, 4), perimeter / 2);
    }
}

TEST_P(PaletteTest, TheWidthBoxLooksLikeTheOtherEditBoxesAfterTheMethodCameBack) {
    // Back and forth between the methods, as a user does, then the palette.
    method()->setEditText("Tarvinel 1.2");
    frm->ComboBoxMetodoChange();
    method()->setEditText("Tarvinel 2.0");
    frm->ComboBoxMetodoChange();
    paletteMayChangeNow();
    const QPalette colours = widthBox()->palette();
    EXPECT_EQ(colours.color(QPalette::Base), input()->palette().color(QPalette::Base));
    EXPECT_GE(contrastRatio(colours.color(QPalette::Base), colours.color(QPalette::Text)), kTextContrast)
        << colours.color(QPalette::Base).name().toStdString() << " vs "
        << colours.color(QPalette::Text).name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schemes, PaletteTest, ::testing::Values(Scheme::Light, Scheme::Dark, Scheme::DarkWhileOpen),
                         schemeName);

}  // namespace
}  // namespace tarvinel::window::test

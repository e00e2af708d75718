// A desktop theme changed while the window is open (qt6ct's colour scheme
// brings its own font): the window keeps its layout and every text still
// fits its control.
#include "WindowFixture.hpp"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QTest>

namespace tarvinel::window::test {
namespace {

// Puts the application's font and palette back as they were.
class ThemeChangeTest : public WindowTest {
protected:
    ~ThemeChangeTest() override {
        QApplication::setFont(font_);
        QApplication::setPalette(palette_);
    }

    // Every text of the window that does not fit its control, by name.
    QStringList cutTexts() const {
        QStringList cut;
        const auto check = [&cut](const QWidget* widget, const QString& text, int room) {
            if (widget->fontMetrics().horizontalAdvance(text) > room)
                cut << widget->objectName() + QStringLiteral(": ") + text;
        };
        for (const QLabel* label : frm->findChildren<QLabel*>()) check(label, label->text(), label->width());
        for (const QPushButton* button : frm->findChildren<QPushButton*>())
            check(button, button->text(), button->width() - 4);
        for (const QGroupBox* group : frm->findChildren<QGroupBox*>()) check(group, group->title(), group->width());
        const QTabBar* bar = tabs()->tabBar();
        for (int i = 0; i < bar->count(); ++i) check(bar, bar->tabText(i), bar->tabRect(i).width());
        return cut;
    }

private:
    QFont font_ = QApplication::font();
    QPalette palette_ = QApplication::palette();
};

TEST_F(ThemeChangeTest, EveryTextStillFitsAfterTheFontAndPaletteChangeWhileOpen) {
    openWindow();
    const QRect goBefore = go()->geometry();
    const QRect labelBefore = widthLabel()->geometry();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Button, QColor(60, 60, 60));
    dark.setColor(QPalette::ButtonText, Qt::white);
    // A larger font, of a wider family, as a theme may bring; then a small
    // one, which the window takes no smaller than it stays readable.
    struct Font {
        const char* family;
        int pixels;
    };
    for (const Font& f : {Font{"DejaVu Sans", 20}, Font{"DejaVu Serif", 15}, Font{"DejaVu Sans", 8}}) {
        SCOPED_TRACE(f.family);
        QFont font(QString::fromLatin1(f.family));
        font.setPixelSize(f.pixels);
        QApplication::setFont(font);
        QApplication::setPalette(dark);
        QCoreApplication::processEvents();
        EXPECT_EQ(cutTexts(), QStringList());
        EXPECT_EQ(QFontInfo(widthLabel()->font()).family(), QFontInfo(font).family());
        EXPECT_LE(QFontInfo(widthLabel()->font()).pixelSize(), std::max(f.pixels, 9));
        EXPECT_GE(QFontInfo(widthLabel()->font()).pixelSize(), 9);
        EXPECT_EQ(go()->geometry(), goBefore);
        EXPECT_EQ(widthLabel()->geometry(), labelBefore);
        dark = QApplication::palette();
        dark.setColor(QPalette::Window, dark.color(QPalette::Window).lighter(110));
    }
}

}  // namespace
}  // namespace tarvinel::window::test

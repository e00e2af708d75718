// The window's controls, their places at the designed width and widened, the
// size limits, texts, tab order and the names a screen reader reads.
#include "WindowFixture.hpp"

#include "Bevel.hpp"
#include "ButtonTabBar.hpp"

#include <QFontMetrics>
#include <QGroupBox>
#include <QTest>

namespace tarvinel::window::test {
namespace {

// One control's expected parent, by object name, and its geometry within that parent as x, y,
// width and height, at the two outer widths the tests use.
struct Placement {
    const char* name;
    const char* parent;
    QRect at369;  // outer width 369: the designed layout
    QRect at469;  // widened by 100
};

// Comparing the two columns shows each control's anchoring. TabControl grows from 345 to 445,
// taking all 100 extra pixels. The browse buttons keep width 49 but move from x 272 to 372, so
// they stay on the right. The edits grow from 257 to 357. Label1, Label2, Bevel1 and both combo
// boxes keep their place and size. btnGO alone inside GroupBoxPropiedades widens, from 65 to 165.
const Placement kPlacements[] = {
    {"Bevel3", "frmMain", {0, 0, 361, 275}, {0, 0, 461, 275}},
    {"TabControl", "frmMain", {8, 8, 345, 241}, {8, 8, 445, 241}},
    {"Bevel4", "TabControl", {176, 0, 169, 20}, {176, 0, 269, 20}},
    {"Bevel2", "TabControl", {0, 26, 345, 215}, {0, 26, 445, 215}},
    {"ProgressBar", "TabControl", {177, 1, 167, 18}, {177, 1, 267, 18}},
    {"GroupBoxPropiedades", "TabControl", {8, 144, 329, 89}, {8, 144, 429, 89}},
    {"Label1", "GroupBoxPropiedades", {16, 24, 121, 17}, {16, 24, 121, 17}},
    {"Label2", "GroupBoxPropiedades", {16, 56, 121, 17}, {16, 56, 121, 17}},
    {"Bevel1", "GroupBoxPropiedades", {232, 16, 17, 65}, {232, 16, 17, 65}},
    {"ComboBoxMetodo", "GroupBoxPropiedades", {144, 20, 97, 21}, {144, 20, 97, 21}},
    {"ComboBoxAncho", "GroupBoxPropiedades", {144, 52, 97, 21}, {144, 52, 97, 21}},
    {"btnGO", "GroupBoxPropiedades", {256, 16, 65, 65}, {256, 16, 165, 65}},
    {"GroupBoxArchivoSalida", "TabControl", {8, 88, 329, 45}, {8, 88, 429, 45}},
    {"EditArchivoSalida", "GroupBoxArchivoSalida", {8, 16, 257, 21}, {8, 16, 357, 21}},
    {"btnBuscarSalida", "GroupBoxArchivoSalida", {272, 14, 49, 25}, {372, 14, 49, 25}},
    {"GroupBoxArchivoEntrada", "TabControl", {8, 32, 329, 45}, {8, 32, 429, 45}},
    {"EditArchivoEntrada", "GroupBoxArchivoEntrada", {8, 16, 257, 21}, {8, 16, 357, 21}},
    {"btnBuscarEntrada", "GroupBoxArchivoEntrada", {272, 14, 49, 25}, {372, 14, 49, 25}},
    {"LabelEstado", "frmMain", {8, 250, 345, 17}, {8, 250, 445, 17}},
};

// The parameter is the outer width, meaning client width plus TfrmMain::kFrameWidth. Its two
// values come from the instantiation below.
class LayoutTest : public WindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(LayoutTest, EveryControlSitsWhereTheOuterWidthPutsIt) {
    openWindow();
    const int outerWidth = GetParam();
    // resize sets the client size, so the frame width is taken off first. The ASSERT then stops
    // the test if the size was clamped, because every geometry below would otherwise be compared
    // against the wrong column.
    frm->resize(outerWidth - TfrmMain::kFrameWidth, TfrmMain::kClientHeight);
    ASSERT_EQ(frm->width() + TfrmMain::kFrameWidth, outerWidth);
    for (const Placement& placement : kPlacements) {
        SCOPED_TRACE(placement.name);
        QWidget* widget = control<QWidget>(placement.name);
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(widget->parentWidget(), nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), placement.parent);
        // Only 369 and 469 are instantiated, so any outer width other than 369 is checked against
        // the at469 column.
        EXPECT_EQ(widget->geometry(), outerWidth == 369 ? placement.at369 : placement.at469);
    }
}

// 369 is both the designed width and the smallest the window allows, as SizeIsHeldToTheLimits
// shows. 469 is the same window widened by 100.
INSTANTIATE_TEST_SUITE_P(OuterWidths, LayoutTest, ::testing::Values(369, 469));

TEST_F(WindowTest, NarrowingBackRestoresTheDesignedLayout) {
    openWindow();
    // 461 and 361 are client widths, outer 469 and 369 once the frame is added. Widening and then
    // narrowing must leave every control exactly at its designed place, with no drift left over
    // from the wider layout.
    frm->resize(461, TfrmMain::kClientHeight);
    frm->resize(361, TfrmMain::kClientHeight);
    for (const Placement& placement : kPlacements) {
        SCOPED_TRACE(placement.name);
        EXPECT_EQ(control<QWidget>(placement.name)->geometry(), placement.at369);
    }
}

TEST_F(WindowTest, SizeIsHeldToTheLimits) {
    openWindow();
    // The window opens at 361 by 275. Its height is pinned by equal minimum and maximum, and its
    // width has no upper limit.
    EXPECT_EQ(frm->size(), QSize(361, 275));
    EXPECT_EQ(frm->minimumWidth() + TfrmMain::kFrameWidth, 369);
    EXPECT_EQ(frm->minimumHeight(), 275);
    EXPECT_EQ(frm->maximumHeight(), 275);
    EXPECT_EQ(frm->maximumWidth(), QWIDGETSIZE_MAX);

    // A 300 width is raised to the 361 minimum and a 400 height is cut to 275. Likewise, 700 is
    // accepted as it is while 100 is raised to 275.
    frm->resize(300, 400);
    EXPECT_EQ(frm->size(), QSize(361, 275));
    frm->resize(700, 100);
    EXPECT_EQ(frm->size(), QSize(700, 275));
}

TEST_F(WindowTest, TitleBarHasCloseButNeitherMinimiseNorMaximise) {
    openWindow();
    const Qt::WindowFlags flags = frm->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(WindowTest, OpensWithTheDesignedTextsAndState) {
    openWindow();
    EXPECT_EQ(frm->objectName(), "frmMain");
    EXPECT_EQ(frm->windowTitle(), "Tarvinel for Linux");
    EXPECT_FALSE(frm->windowIcon().isNull());

    // Both tabs are 80 pixels wide whatever their texts, and the window opens on the first tab.
    QTabBar* bar = tabs()->tabBar();
    ASSERT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->tabText(0), "&Codificar");
    EXPECT_EQ(bar->tabText(1), "&Decodificar");
    EXPECT_EQ(bar->tabRect(0).width(), 80);
    EXPECT_EQ(bar->tabRect(1).width(), 80);
    EXPECT_EQ(tabs()->tabIndex(), 0);

    EXPECT_EQ(control<QGroupBox>("GroupBoxArchivoEntrada")->title(), "Archivo Entrada:");
    EXPECT_EQ(control<QGroupBox>("GroupBoxArchivoSalida")->title(), "Archivo Salida:");
    EXPECT_EQ(control<QGroupBox>("GroupBoxPropiedades")->title(), "Propiedades:");
    EXPECT_EQ(control<QLabel>("Label1")->text(), QString::fromUtf8("Método de Codificación:"));
    EXPECT_EQ(widthLabel()->text(), QString::fromUtf8("Ancho de Codificación:"));
    EXPECT_EQ(go()->text(), "&GO!");
    EXPECT_EQ(browseInput()->text(), "&Buscar");
    EXPECT_EQ(browseOutput()->text(), "Bu&scar");

    EXPECT_TRUE(input()->text().isEmpty());
    EXPECT_TRUE(output()->text().isEmpty());
    // Both boxes are editable, so their texts need not be list items. The method box opens on item
    // 1 and the width box on "4", out of items "1" to "5".
    EXPECT_TRUE(method()->isEditable());
    EXPECT_EQ(method()->currentText(), "Tarvinel 2.0");
    ASSERT_EQ(method()->count(), 2);
    EXPECT_EQ(method()->itemText(0), "Tarvinel 1.2");
    EXPECT_EQ(method()->itemText(1), "Tarvinel 2.0");
    EXPECT_TRUE(widthBox()->isEditable());
    EXPECT_EQ(widthBox()->currentText(), "4");
    ASSERT_EQ(widthBox()->count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(widthBox()->itemText(i), QString::number(i + 1));
    EXPECT_TRUE(widthBox()->isEnabled());
    EXPECT_TRUE(widthLabel()->isEnabled());
    EXPECT_TRUE(go()->isEnabled());
    EXPECT_EQ(gauge()->maxValue(), 100);
    EXPECT_EQ(gauge()->progress(), 0);
}

// Labels may fill their whole width, so they use <=. Buttons and tabs must leave some margin, so
// they use a strict <.
TEST_F(WindowTest, EveryTextFitsItsControl) {
    openWindow();
    for (const char* name : {"Label1", "Label2"}) {
        QLabel* label = control<QLabel>(name);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name;
    }
    for (const char* name : {"btnGO", "btnBuscarEntrada", "btnBuscarSalida"}) {
        QPushButton* button = control<QPushButton>(name);
        EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width()) << name;
    }
    EXPECT_LT(go()->fontMetrics().horizontalAdvance("Cancelar"), go()->width());  // its text during a run
    QTabBar* bar = tabs()->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        EXPECT_LT(bar->fontMetrics().horizontalAdvance(bar->tabText(i)), bar->tabRect(i).width());
    // 20 pixels of the method box's width are kept out of the room its longest item may use.
    EXPECT_LT(method()->fontMetrics().horizontalAdvance("Tarvinel 2.0"), method()->width() - 20);
    // Readable, not squeezed to nothing.
    EXPECT_GE(QFontInfo(control<QLabel>("Label1")->font()).pixelSize(), 9);
}

TEST_F(WindowTest, TabKeyVisitsTheControlsInTheDesignedOrder) {
    openWindow();
    const QStringList expected = {"TabControlTabs",  "EditArchivoEntrada", "btnBuscarEntrada", "EditArchivoSalida",
                                  "btnBuscarSalida", "ComboBoxMetodo",     "ComboBoxAncho",    "btnGO",
                                  "TabControlTabs"};
    QStringList visited;
    // The walk starts at the tab bar, whose object name is TabControlTabs. It keeps only widgets a
    // Tab key press can land on: tab-focusable, visible within the window, not handing focus to a
    // proxy, and named. The expected list ends with TabControlTabs a second time, which proves the
    // chain wraps back to its start after btnGO.
    QWidget* widget = tabs()->tabBar();
    visited << widget->objectName();
    while (visited.size() < expected.size()) {
        widget = widget->nextInFocusChain();
        if (widget->focusPolicy() & Qt::TabFocus && widget->isVisibleTo(frm.get()) && widget->focusProxy() == nullptr &&
            !widget->objectName().isEmpty())
            visited << widget->objectName();
    }
    EXPECT_EQ(visited, expected);
}

TEST_F(WindowTest, ControlsAreNamedByTheirVisibleLabels) {
    openWindow();
    const std::pair<const char*, QString> expected[] = {
        {"EditArchivoEntrada", "Archivo Entrada:"},
        {"EditArchivoSalida", "Archivo Salida:"},
        {"btnBuscarEntrada", "Buscar"},
        {"btnBuscarSalida", "Buscar"},
        {"ComboBoxMetodo", QString::fromUtf8("Método de Codificación:")},
        {"ComboBoxAncho", QString::fromUtf8("Ancho de Codificación:")},
        {"btnGO", "GO!"},
    };
    // Each name is its visible label without the "&" mnemonic marker. So "&Buscar" and "Bu&scar"
    // both read as "Buscar", and "&GO!" reads as "GO!". The edits take their group box titles, and
    // the combo boxes take the texts of their labels.
    for (const auto& [name, accessibleName] : expected)
        EXPECT_EQ(control<QWidget>(name)->accessibleName(), accessibleName) << name;
}

}  // namespace
}  // namespace tarvinel::window::test

// A file dropped onto the window is taken as if chosen with the input
// "Buscar", on the tab it is for: a text (by its name or its look) on the
// decode tab, anything else on the encode tab.
#include "EnvelopeFiles.hpp"
#include "WindowFixture.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

#include <initializer_list>

namespace tarvinel::window::test {
namespace {

class DropTest : public WindowTest {
protected:
    void SetUp() override {
        openWindow();
        writeBytes(pathOf("copia.trv"),
                   joinLines({header20("informe.pdf", 1234, 3), "+2+2+2", footer("informe.pdf", "Tarvinel 2.0")}));
        writeBytes(pathOf("report.pdf"), "pdf");
    }
};

TEST_F(DropTest, FileDroppedOnEncodeTabFillsInputAndDerivedOutput) {
    method()->setEditText("Tarvinel 1.2");
    ASSERT_TRUE(dropFiles({QUrl::fromLocalFile(pathOf("report.pdf"))}));
    EXPECT_EQ(input()->text(), pathOf("report.pdf"));
    EXPECT_EQ(output()->text(), pathOf("report.trv"));
    EXPECT_TRUE(widthBoxUnavailable());
    EXPECT_EQ(frm->OpenDialog.fileName, pathOf("report.pdf"));
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(folder.path()).canonicalPath());
}

TEST_F(DropTest, FileDroppedOnDecodeTabIsInspected) {
    tabs()->setTabIndex(1);
    output()->setText("given");
    ASSERT_TRUE(dropFiles({QUrl::fromLocalFile(pathOf("copia.trv")), QUrl::fromLocalFile(pathOf("report.pdf"))}));
    EXPECT_EQ(input()->text(), pathOf("copia.trv"));
    EXPECT_EQ(output()->text(), pathOf("informe.pdf"));
    EXPECT_EQ(widthBox()->currentText(), "3");
    EXPECT_TRUE(widthBoxAvailable());
}

// Dropped where a user aims: on a text box. Qt hands a drop to the deepest
// widget that takes drops, so the event goes through the window system's
// entry point, which picks the widget under the cursor.
TEST_F(DropTest, FileDroppedOnAnyBoxIsTakenByTheWindow) {
    for (QWidget* target : std::initializer_list<QWidget*>{input(), output(), widthBox(), method()}) {
        SCOPED_TRACE(target->objectName().toStdString());
        input()->clear();
        output()->clear();
        // File managers offer the file's address as plain text too, which a
        // text box would take as text to insert.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(pathOf("report.pdf"))});
        data.setText(QUrl::fromLocalFile(pathOf("report.pdf")).toString());
        const QPointF at = target->mapTo(frm.get(), target->rect().center());
        QWindow* window = frm->windowHandle();
        ASSERT_NE(window, nullptr);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &dropped);
        EXPECT_EQ(input()->text(), pathOf("report.pdf"));
        EXPECT_EQ(output()->text(), pathOf("report.trv"));
    }
}

TEST_F(DropTest, ADroppedFileSelectsTheTabItIsFor) {
    const std::string text =
        joinLines({header20("informe.pdf", 1234, 3), "+2+2+2", footer("informe.pdf", "Tarvinel 2.0")});
    writeBytes(pathOf("COPIA.TRV"), text);
    writeBytes(pathOf("mensaje.txt"), "De: Ana\r\nAsunto: el informe\r\n\r\n" + text);
    writeBytes(pathOf("falso.txt"), "*** INICIA *** no header\r\n");
    struct Case {
        const char* name;
        int startTab;
        int tab;
        QString output;  // what the drop leaves in the output box
    };
    const Case cases[] = {
        {"copia.trv", 0, 1, pathOf("informe.pdf")},   {"COPIA.TRV", 0, 1, pathOf("informe.pdf")},
        {"mensaje.txt", 0, 1, pathOf("informe.pdf")},  // a text by its look
        {"report.pdf", 1, 0, pathOf("report.trv")},   {"falso.txt", 1, 0, pathOf("falso.trv")},
        {"report.pdf", 0, 0, pathOf("report.trv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tabs()->setTabIndex(c.startTab);
        input()->clear();
        output()->clear();
        tabs()->setTabIndex(1 - c.startTab);
        input()->clear();
        output()->clear();
        tabs()->setTabIndex(c.startTab);
        ASSERT_TRUE(dropFiles({QUrl::fromLocalFile(pathOf(c.name))}));
        EXPECT_EQ(tabs()->tabIndex(), c.tab);
        EXPECT_EQ(input()->text(), pathOf(c.name));
        EXPECT_EQ(output()->text(), c.output);
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(DropTest, OnlyLocalFilesAreTaken) {
    EXPECT_FALSE(dropFiles({QUrl("https://example.org/a.trv")}));
    EXPECT_FALSE(dropFiles({}));
    EXPECT_TRUE(input()->text().isEmpty());
}

TEST_F(DropTest, UnreadableEncodedFileShowsTheError) {
    tabs()->setTabIndex(1);
    ASSERT_TRUE(dropFiles({QUrl::fromLocalFile(pathOf("gone.trv"))}));
    EXPECT_EQ(dialogs.errors,
              QStringList{QString::fromUtf8("No se encuentra «%1»: no existe el archivo o la carpeta. File not found.")
                              .arg(pathOf("gone.trv"))});
    EXPECT_EQ(input()->text(), pathOf("gone.trv"));
}

}  // namespace
}  // namespace tarvinel::window::test

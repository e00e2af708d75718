#pragma once

#include "Dialogs.hpp"
#include "FormRun.hpp"
#include "LaterTextsOffer.hpp"
#include "MethodWidth.hpp"
#include "PartSetReport.hpp"
#include "RunRequest.hpp"
#include "RunWorker.hpp"
#include "TabNames.hpp"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvinel::window {

class Bevel;
class FocusRing;
class HeaderReader;
class GaugeWidget;
class StatusLine;
class TabbedPage;

// The one main window of Tarvinel: its controls, their texts and places,
// and the handlers that act on them. The form, its controls, its handlers
// and routines keep the names the form has always had (TfrmMain, btnGOClick,
// LeerCabecera, ComboBoxAncho, ...); each control carries its name as
// object name, so tests and tools find it with findChild. What a handler
// decides lives apart: RunRequest for GO!, MethodWidth for the width box,
// HeaderReader for reading a header and what waits for it, FormRun for the
// run under way.
//
// The handlers are public and throw like any other function; when the user
// triggers one, an error that leaves it is shown in the application's error
// box and the window goes on.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // The size the window is designed for, client area (the outer width is
    // the client width plus kFrameWidth).
    static constexpr int kClientWidth = 361;
    static constexpr int kClientHeight = 275;
    static constexpr int kFrameWidth = 8;

    // arguments: the command line, the program itself first.
    TfrmMain(Dialogs& dialogs, QStringList arguments, QWidget* parent = nullptr);
    ~TfrmMain() override;

    void btnGOClick();
    void btnBuscarEntradaClick();
    void btnBuscarSalidaClick();
    void ComboBoxMetodoChange();
    void TabControlChange();
    void FormCreate();
    void FormResize();
    void LimitarTamano();
    void LeerCabecera(const QString& path, std::function<void()> then = {});
    // A header is being read; the fields it fills are not yet filled.
    bool headerInspectionPending() const;
    static QString Mayusculas(const QString& text);

    // The worker that runs the codec; tests wait on its ended() signal.
    RunWorker& runWorker() noexcept { return run_->worker(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void createControls();
    void setTexts();
    void setTabOrders();
    void setAccessibleNames();
    void fitFont();
    void connectHandlers();
    void setKeyboard();

    // Runs handler; an error that leaves it goes to the error box.
    void guarded(const std::function<void()>& handler);
    void showMessage(const QString& text);
    void showErrorBox(const QString& message);

    bool decodeTabSelected() const;
    RunFields runFields() const;
    QWidget* control(FormControl which) const;
    void inputChosen(const QString& path);
    void fileDropped(const QString& path);
    void inputEditingFinished();
    void folderUsed(const QString& chosen);
    void fillFieldsFromEnvelope(const EnvelopeInfo& envelope, const std::optional<FilePart>& part);
    void tabSwitched(int from, int to);

    Dialogs& dialogs_;
    QStringList arguments_;
    HeaderReader* headerReader_ = nullptr;
    FormRun* run_ = nullptr;
    std::optional<LaterTextsOffer> laterTexts_;
    std::optional<PartSetReport> partSets_;
    MethodWidth methodWidth_;
    std::optional<TabNames> tabNames_;
    // The text whose header was last read and found without a footer.
    QString textWithoutFooter_;

    QPointer<FocusRing> focusRing_;

public:
    // The dialogs' settings that persist from one use to the next.
    FileDialogState OpenDialog;
    FileDialogState SaveDialog;

private:
    Bevel* Bevel3 = nullptr;
    TabbedPage* TabControl = nullptr;
    Bevel* Bevel4 = nullptr;
    Bevel* Bevel2 = nullptr;
    GaugeWidget* ProgressBar = nullptr;
    QGroupBox* GroupBoxPropiedades = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    Bevel* Bevel1 = nullptr;
    QComboBox* ComboBoxMetodo = nullptr;
    QComboBox* ComboBoxAncho = nullptr;
    QPushButton* btnGO = nullptr;
    QGroupBox* GroupBoxArchivoSalida = nullptr;
    QLineEdit* EditArchivoSalida = nullptr;
    QPushButton* btnBuscarSalida = nullptr;
    QGroupBox* GroupBoxArchivoEntrada = nullptr;
    QLineEdit* EditArchivoEntrada = nullptr;
    QPushButton* btnBuscarEntrada = nullptr;
    // How the last run ended, at the foot of the window.
    StatusLine* LabelEstado = nullptr;
};

}  // namespace tarvinel::window

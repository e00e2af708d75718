#include "Unit1.hpp"

#include "Bevel.hpp"
#include "ButtonTabBar.hpp"
#include "CodecRun.hpp"
#include "FocusRing.hpp"
#include "FontFit.hpp"
#include "GaugeWidget.hpp"
#include "EnterKey.hpp"
#include "ErrorText.hpp"
#include "HeaderReader.hpp"
#include "InputKind.hpp"
#include "PathText.hpp"
#include "RememberedFolder.hpp"
#include "ReplaceQuestion.hpp"
#include "TabbedPage.hpp"

#include <tarvinel/codec.hpp>

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>

#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

// Resources compiled into a static library must be registered by hand.
static void registerWindowResources() { Q_INIT_RESOURCE(tarvinel); }

namespace tarvinel::window {

namespace {

const QString kCaption = QStringLiteral("Tarvinel for Linux");
const QString kTabCodificar = QStringLiteral("Codificar");
const QString kTabDecodificar = QStringLiteral("Decodificar");

const QString kMetodo12 = QStringLiteral("Tarvinel 1.2");
const QString kMetodo20 = QStringLiteral("Tarvinel 2.0");
const QString kDesconocido = QStringLiteral("Desconocido");
const QString kAnchoInactivo = QStringLiteral("0");

const QString kMsgFaltaNombre = QStringLiteral("Por favor, introduzca un nombre de Archivo");
const QString kMsgEntradaInexistente = QStringLiteral("Archivo de Entrada inexistente!!!");
const QString kMsgMetodoIncorrecto = QStringLiteral(u"Método de codificación incorrecto");
const QString kMsgAnchoIncorrecto = QStringLiteral(u"Ancho de codificación incorrecto");

const QString kEncodedWildcard = QStringLiteral("*.trv");
const QString kFilterEncoded = QStringLiteral("Textos Tarvinel (*.trv)");
const QString kFilterAll = QStringLiteral("Todos los archivos (*)");
const QString kEncodedSuffixUpper = QStringLiteral(".TRV");

constexpr int kTabDecode = 1;
constexpr int kTabButtonWidth = 80;
constexpr int kTabButtonHeight = 23;

// The font starts at the desktop's size and shrinks until every text fits;
// below this it would no longer be comfortable to read.
constexpr int kSmallestFontPixels = 9;

// A group box in the classic look: the frame's top edge runs through the
// middle of the title, so the controls keep their designed places below it.
const QString kGroupBoxStyle = QStringLiteral(
    "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
    " left: 6px; padding: 0 2px; }");

// An editable combo box takes Enter, and the end of editing when the focus
// leaves it, as choosing the item its text names, and reports that as the
// user's choice: after the header set the method text from code, merely
// passing through the box would run the method handler. Only picking from
// the list and typing count.
void chooseOnlyFromTheList(QComboBox* box)
{
    QObject::disconnect(box->lineEdit(), &QLineEdit::returnPressed, box, nullptr);
    QObject::disconnect(box->lineEdit(), &QLineEdit::editingFinished, box, nullptr);
}

// Only the one colour is the box's own: every other one still follows the
// window's palette when the desktop changes it.
void setWidthBoxColour(QComboBox* box, const QColor& colour)
{
    QPalette palette;
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

// Names chosen in a dialog make their folder the current one, so that names
// typed afterwards are found beside them.
void adoptFolderOf(const QString& path)
{
    QDir::setCurrent(QFileInfo(path).absolutePath());
}

}  // namespace

TfrmMain::TfrmMain(Dialogs& dialogs, QStringList arguments, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      arguments_(std::move(arguments)),
      worker_(new RunWorker(this)),
      headerReader_(new HeaderReader(this))
{
    registerWindowResources();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(QStringLiteral(":/tarvinel.svg")));
    setAcceptDrops(true);
    move(161, 93);
    resize(kClientWidth, kClientHeight);

    createControls();
    passDropsToTheWindow();
    setTexts();
    setTabOrders();
    setAccessibleNames();
    fitFont();
    LimitarTamano();
    connectHandlers();
    connectWorker();
    setKeyboard();
    guarded([this] { FormCreate(); });
}

void TfrmMain::passDropsToTheWindow()
{
    // A file dropped on a text box would be inserted there as its address;
    // without drops of their own, the boxes leave every drop to the window,
    // which takes the file as the input.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setAcceptDrops(false);
}

TfrmMain::~TfrmMain()
{
    // The worker's thread reports to this window: it must be gone first.
    worker_->cancelAndWait();
    // The ring follows the focus, which moves while the controls are torn down.
    delete focusRing_;
    // The children outlive this class's part of the window: a box that loses
    // the focus while the widgets are torn down must not call a handler of a
    // window that is no longer one.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void TfrmMain::createControls()
{
    Bevel3 = new Bevel(Bevel::Shape::LoweredBox, this);
    Bevel3->setObjectName(QStringLiteral("Bevel3"));
    Bevel3->setGeometry(0, 0, kClientWidth, kClientHeight);

    TabControl = new TabbedPage({kTabCodificar, kTabDecodificar}, kTabButtonWidth, kTabButtonHeight, this);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    TabControl->setGeometry(8, 8, 345, 241);

    Bevel4 = new Bevel(Bevel::Shape::LoweredBox, TabControl);
    Bevel4->setObjectName(QStringLiteral("Bevel4"));
    Bevel4->setGeometry(176, 0, 169, 20);

    Bevel2 = new Bevel(Bevel::Shape::RaisedBox, TabControl);
    Bevel2->setObjectName(QStringLiteral("Bevel2"));
    Bevel2->setGeometry(0, 26, 345, 215);

    ProgressBar = new GaugeWidget(TabControl);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(177, 1, 167, 18);

    GroupBoxPropiedades = new QGroupBox(TabControl);
    GroupBoxPropiedades->setObjectName(QStringLiteral("GroupBoxPropiedades"));
    GroupBoxPropiedades->setGeometry(8, 144, 329, 89);

    Label1 = new QLabel(GroupBoxPropiedades);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 24, 121, 17);

    Label2 = new QLabel(GroupBoxPropiedades);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 56, 121, 17);

    Bevel1 = new Bevel(Bevel::Shape::RightLine, GroupBoxPropiedades);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(232, 16, 17, 65);

    // Editable like the classic combo boxes, and nothing more: no inline
    // completion (it would change the text between two keystrokes) and no
    // new items from typed texts.
    for (QComboBox** box : {&ComboBoxMetodo, &ComboBoxAncho}) {
        *box = new QComboBox(GroupBoxPropiedades);
        (*box)->setEditable(true);
        (*box)->setInsertPolicy(QComboBox::NoInsert);
        (*box)->setCompleter(nullptr);
    }
    ComboBoxMetodo->setObjectName(QStringLiteral("ComboBoxMetodo"));
    ComboBoxMetodo->setGeometry(144, 20, 97, 21);
    ComboBoxAncho->setObjectName(QStringLiteral("ComboBoxAncho"));
    ComboBoxAncho->setGeometry(144, 52, 97, 21);

    btnGO = new QPushButton(GroupBoxPropiedades);
    btnGO->setObjectName(QStringLiteral("btnGO"));
    btnGO->setGeometry(256, 16, 65, 65);

    GroupBoxArchivoSalida = new QGroupBox(TabControl);
    GroupBoxArchivoSalida->setObjectName(QStringLiteral("GroupBoxArchivoSalida"));
    GroupBoxArchivoSalida->setGeometry(8, 88, 329, 45);

    EditArchivoSalida = new QLineEdit(GroupBoxArchivoSalida);
    EditArchivoSalida->setObjectName(QStringLiteral("EditArchivoSalida"));
    EditArchivoSalida->setGeometry(8, 16, 257, 21);

    btnBuscarSalida = new QPushButton(GroupBoxArchivoSalida);
    btnBuscarSalida->setObjectName(QStringLiteral("btnBuscarSalida"));
    btnBuscarSalida->setGeometry(272, 14, 49, 25);

    GroupBoxArchivoEntrada = new QGroupBox(TabControl);
    GroupBoxArchivoEntrada->setObjectName(QStringLiteral("GroupBoxArchivoEntrada"));
    GroupBoxArchivoEntrada->setGeometry(8, 32, 329, 45);

    EditArchivoEntrada = new QLineEdit(GroupBoxArchivoEntrada);
    EditArchivoEntrada->setObjectName(QStringLiteral("EditArchivoEntrada"));
    EditArchivoEntrada->setGeometry(8, 16, 257, 21);

    btnBuscarEntrada = new QPushButton(GroupBoxArchivoEntrada);
    btnBuscarEntrada->setObjectName(QStringLiteral("btnBuscarEntrada"));
    btnBuscarEntrada->setGeometry(272, 14, 49, 25);

    for (QLineEdit* edit : {EditArchivoEntrada, EditArchivoSalida})
        edit->setMaxLength(std::numeric_limits<int>::max());
    for (QPushButton* button : {btnGO, btnBuscarEntrada, btnBuscarSalida})
        button->setAutoDefault(false);

    // The tabs mark their own focus, on the selected one.
    focusRing_ = new FocusRing(this, {TabControl->tabBar()});
}

void TfrmMain::setTexts()
{
    GroupBoxPropiedades->setTitle(QStringLiteral("Propiedades:"));
    Label1->setText(QStringLiteral(u"Método de Codificación:"));
    Label2->setText(QStringLiteral(u"Ancho de Codificación:"));
    ComboBoxMetodo->addItems({kMetodo12, kMetodo20});
    ComboBoxMetodo->setCurrentIndex(1);
    ComboBoxAncho->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                             QStringLiteral("4"), QStringLiteral("5")});
    ComboBoxAncho->setCurrentIndex(3);
    btnGO->setText(QStringLiteral("GO!"));
    GroupBoxArchivoSalida->setTitle(QStringLiteral("Archivo Salida:"));
    btnBuscarSalida->setText(QStringLiteral("Buscar"));
    GroupBoxArchivoEntrada->setTitle(QStringLiteral("Archivo Entrada:"));
    btnBuscarEntrada->setText(QStringLiteral("Buscar"));
}

void TfrmMain::setTabOrders()
{
    QWidget* const chain[] = {TabControl->tabBar(), EditArchivoEntrada, btnBuscarEntrada,
                              EditArchivoSalida,    btnBuscarSalida,    ComboBoxMetodo,
                              ComboBoxAncho,        btnGO};
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

// A screen reader names each control by the label a sighted user reads for it.
void TfrmMain::setAccessibleNames()
{
    for (QGroupBox* group : {GroupBoxArchivoEntrada, GroupBoxArchivoSalida, GroupBoxPropiedades})
        group->setAccessibleName(group->title());
    for (QLabel* label : {Label1, Label2})
        label->setAccessibleName(label->text());
    for (QPushButton* button : {btnGO, btnBuscarEntrada, btnBuscarSalida})
        button->setAccessibleName(button->text());
    EditArchivoEntrada->setAccessibleName(GroupBoxArchivoEntrada->title());
    EditArchivoSalida->setAccessibleName(GroupBoxArchivoSalida->title());
    btnBuscarEntrada->setAccessibleDescription(GroupBoxArchivoEntrada->title());
    btnBuscarSalida->setAccessibleDescription(GroupBoxArchivoSalida->title());
    TabControl->tabBar()->setAccessibleName(QStringLiteral("Codificar o Decodificar"));
    ProgressBar->setAccessibleName(QStringLiteral("Progreso"));
    ComboBoxMetodo->setAccessibleName(Label1->text());
    ComboBoxAncho->setAccessibleName(Label2->text());
    Label1->setBuddy(ComboBoxMetodo);
    Label2->setBuddy(ComboBoxAncho);
}

// The layout is fixed in pixels; the font is the desktop's, at the largest
// size at which every text still fits inside its control.
void TfrmMain::fitFont()
{
    constexpr int kButtonPadding = 10;
    constexpr int kComboArrow = 26;
    constexpr int kGroupTitlePadding = 16;
    QList<TextRoom> rooms;
    for (QLabel* label : {Label1, Label2})
        rooms.append({label->text(), label->width()});
    for (QPushButton* button : {btnGO, btnBuscarEntrada, btnBuscarSalida})
        rooms.append({button->text(), button->width() - kButtonPadding});
    for (QGroupBox* group : {GroupBoxArchivoEntrada, GroupBoxArchivoSalida, GroupBoxPropiedades})
        rooms.append({group->title(), group->width() - kGroupTitlePadding});
    for (QComboBox* box : {ComboBoxMetodo, ComboBoxAncho}) {
        for (int i = 0; i < box->count(); ++i)
            rooms.append({box->itemText(i), box->width() - kComboArrow});
    }
    for (int i = 0; i < TabControl->tabBar()->count(); ++i)
        rooms.append({TabControl->tabBar()->tabText(i), kTabButtonWidth - kButtonPadding});

    QFont windowFont = font();
    const int desktopSize = QFontInfo(windowFont).pixelSize();
    windowFont.setPixelSize(fittingPixelSize(windowFont, rooms, desktopSize, kSmallestFontPixels));
    setFont(windowFont);
    // Style sheets stop later font changes from reaching the children: the
    // group boxes get theirs once the font is settled.
    styleGroupBoxes();
}

// A style sheet fixes the colours of the widgets under it when it is set,
// palette(mid) included: set again, it takes those of the palette in force.
void TfrmMain::styleGroupBoxes()
{
    for (QGroupBox* group : {GroupBoxArchivoEntrada, GroupBoxArchivoSalida, GroupBoxPropiedades})
        group->setStyleSheet(kGroupBoxStyle);
}

void TfrmMain::connectHandlers()
{
    connect(btnGO, &QPushButton::clicked, this, [this] { guarded([this] { btnGOClick(); }); });
    connect(btnBuscarEntrada, &QPushButton::clicked, this,
            [this] { guarded([this] { btnBuscarEntradaClick(); }); });
    connect(btnBuscarSalida, &QPushButton::clicked, this,
            [this] { guarded([this] { btnBuscarSalidaClick(); }); });
    // Only what the user does: picking an item, or each edit of the text.
    // Texts set from code (setEditText) emit neither.
    const auto methodChanged = [this] { guarded([this] { ComboBoxMetodoChange(); }); };
    chooseOnlyFromTheList(ComboBoxMetodo);
    connect(ComboBoxMetodo, &QComboBox::textActivated, this, methodChanged);
    connect(ComboBoxMetodo->lineEdit(), &QLineEdit::textEdited, this, methodChanged);
    connect(TabControl, &TabbedPage::changed, this, [this] { guarded([this] { TabControlChange(); }); });
    connect(EditArchivoEntrada, &QLineEdit::editingFinished, this,
            [this] { guarded([this] { inputEditingFinished(); }); });
    connect(headerReader_, &HeaderReader::read, this, &TfrmMain::onHeaderRead);
    connect(headerReader_, &HeaderReader::failed, this, &TfrmMain::onHeaderFailed);
}

// Every action is reachable from the keyboard: Tab walks the controls, Space
// or Enter presses the focused button, and the tabs switch as in any tabbed
// window. The user starts by naming the input.
void TfrmMain::setKeyboard()
{
    for (QPushButton* button : {btnGO, btnBuscarEntrada, btnBuscarSalida})
        pressOnEnter(button);
    const std::pair<QKeySequence, int> tabKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& [keys, step] : tabKeys) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { TabControl->stepAsUser(step); });
    }
    EditArchivoEntrada->setFocus();
}

void TfrmMain::connectWorker()
{
    connect(worker_, &RunWorker::maxValueReported, this,
            [this](qint32 maxValue) { guarded([this, maxValue] { ProgressBar->setMaxValue(maxValue); }); });
    connect(worker_, &RunWorker::progressReported, this,
            [this](qint32 progress) { ProgressBar->setProgress(progress); });
    connect(worker_, &RunWorker::runFinishedReported, this, [this] { ProgressBar->setProgress(0); });
    connect(worker_, &RunWorker::ended, this, &TfrmMain::onRunEnded);
}

void TfrmMain::guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const Error& error) {
        showErrorBox(errorText(error));
    } catch (const std::exception& error) {
        showErrorBox(errorText(error));
    }
}

void TfrmMain::showMessage(const QString& text) { dialogs_.showMessage(this, text); }

void TfrmMain::showErrorBox(const QString& message) { dialogs_.showError(this, errorBoxText(message)); }

bool TfrmMain::decodeTabSelected() const { return TabControl->tabIndex() == kTabDecode; }

void TfrmMain::btnGOClick()
{
    if (worker_->isRunning())
        return;
    // The header being read will fill the fields this run is made of: the
    // click waits for it rather than run on the fields as they stand.
    if (headerReader_->isReading()) {
        goWaitsForHeader_ = true;
        return;
    }
    const QString input = EditArchivoEntrada->text();
    const QString output = EditArchivoSalida->text();
    if (input.isEmpty() || output.isEmpty()) {
        showMessage(kMsgFaltaNombre);
        (input.isEmpty() ? EditArchivoEntrada : EditArchivoSalida)->setFocus();
        return;
    }
    switch (inputKindOf(input)) {
    case InputKind::Missing:
        showMessage(kMsgEntradaInexistente);
        EditArchivoEntrada->setFocus();
        return;
    case InputKind::Special:
        showMessage(specialInputMessage(input));
        EditArchivoEntrada->setFocus();
        return;
    case InputKind::Regular:
        break;
    }

    CodecRun run;
    run.decode = decodeTabSelected();
    // The run works on names fixed now: a dialog used while it runs changes
    // the current folder, and a relative name would then mean another file.
    run.input = std::filesystem::absolute(toPath(input)).string();
    run.output = std::filesystem::absolute(toPath(output)).string();
    const QString method = ComboBoxMetodo->currentText();
    if (method == kMetodo12) {
        run.method = Method::V12;
    } else if (method == kMetodo20) {
        run.method = Method::V20;
        // A text that is no number fails here with the conversion error; a
        // number below 1 can lay out no line and gets a message of its own.
        run.width = StrToInt(ComboBoxAncho->currentText().toStdString());
        if (run.width < 1) {
            showMessage(kMsgAnchoIncorrecto);
            ComboBoxAncho->setFocus();
            return;
        }
    } else {
        showMessage(kMsgMetodoIncorrecto);
        ComboBoxMetodo->setFocus();
        return;
    }

    // Something at the output is replaced only when the user says so here;
    // otherwise the run never replaces anything, not even a file that
    // appears there while it runs.
    if (const std::optional<QString> question = replaceQuestion(input, output)) {
        if (!dialogs_.askYesNo(this, *question))
            return;
        run.mayReplace = true;
    }

    // The run's end arrives queued, after this returns: the controls are
    // disabled before it can come back, and stay enabled when no run could
    // start.
    worker_->start([run](ProgressSink& progress) { executeRun(run, progress); }, input);
    setControlsEnabledForRun(false);
}

// From GO! until the run has ended nothing may change the fields; GO! is
// off for exactly that time.
bool TfrmMain::fieldsHeldForRun() const { return !btnGO->isEnabled(); }

// The window stays responsive during a run, so everything the run was
// started from is disabled until it ends: the fields cannot drift from it.
void TfrmMain::setControlsEnabledForRun(bool enabled)
{
    if (!enabled)
        focusBeforeRun_ = focusWidget();
    btnGO->setEnabled(enabled);
    TabControl->tabBar()->setEnabled(enabled);
    // A group box passes its state to its children and, enabled again, gives
    // each back the state it had of its own (the width box may stay off).
    for (QGroupBox* group : {GroupBoxArchivoEntrada, GroupBoxArchivoSalida, GroupBoxPropiedades})
        group->setEnabled(enabled);
    if (enabled && focusBeforeRun_ != nullptr && focusBeforeRun_->isEnabled())
        focusBeforeRun_->setFocus();
}

void TfrmMain::onRunEnded(RunWorker::Outcome outcome, const QString& message)
{
    if (outcome != RunWorker::Outcome::Finished)
        ProgressBar->setProgress(0);
    setControlsEnabledForRun(true);
    if (outcome == RunWorker::Outcome::Failed)
        showErrorBox(message);
}

void TfrmMain::btnBuscarEntradaClick()
{
    const QString input = EditArchivoEntrada->text();
    if (!input.isEmpty())
        OpenDialog.fileName = input;
    else if (decodeTabSelected())
        OpenDialog.fileName = kEncodedWildcard;
    OpenDialog.selectedNameFilter = OpenDialog.nameFilters.at(decodeTabSelected() ? 0 : 1);
    if (!dialogs_.executeOpen(this, OpenDialog))
        return;
    folderUsed(OpenDialog.fileName);
    inputChosen(OpenDialog.fileName);
}

// The dialogs start next time, in this run or the next, where the user
// last chose a file.
void TfrmMain::folderUsed(const QString& chosen)
{
    rememberFolderOf(chosen);
    OpenDialog.initialDir = rememberedFolder();
    SaveDialog.initialDir = OpenDialog.initialDir;
}

// What follows the choice of an input file, whether from the open dialog or
// dropped onto the window.
void TfrmMain::inputChosen(const QString& path)
{
    OpenDialog.fileName = path;
    adoptFolderOf(path);
    EditArchivoEntrada->setText(path);
    if (!decodeTabSelected() && EditArchivoSalida->text().isEmpty()) {
        EditArchivoSalida->setText(fromPath(encodedNameFor(toPath(path))));
        ComboBoxMetodoChange();
        return;
    }
    if (decodeTabSelected()) {
        LeerCabecera(path, [this] { ComboBoxMetodoChange(); });
        return;
    }
    ComboBoxMetodoChange();
}

void TfrmMain::btnBuscarSalidaClick()
{
    const QString output = EditArchivoSalida->text();
    if (!output.isEmpty())
        SaveDialog.fileName = output;
    else if (!decodeTabSelected())
        SaveDialog.fileName = kEncodedWildcard;
    if (!dialogs_.executeSave(this, SaveDialog))
        return;
    folderUsed(SaveDialog.fileName);
    adoptFolderOf(SaveDialog.fileName);
    EditArchivoSalida->setText(SaveDialog.fileName);
}

void TfrmMain::ComboBoxMetodoChange()
{
    if (ComboBoxMetodo->currentText() == kMetodo20) {
        ComboBoxAncho->setEnabled(true);
        colourWidthBox();
        Label2->setEnabled(true);
        // The "0" only stood for "no width": the width the user had comes back.
        if (ComboBoxAncho->currentText() == kAnchoInactivo && !widthBeforeUnavailable_.isEmpty())
            ComboBoxAncho->setEditText(widthBeforeUnavailable_);
        return;
    }
    if (ComboBoxAncho->currentText() != kAnchoInactivo)
        widthBeforeUnavailable_ = ComboBoxAncho->currentText();
    ComboBoxAncho->setEnabled(false);
    colourWidthBox();
    ComboBoxAncho->setEditText(kAnchoInactivo);
    Label2->setEnabled(false);
}

// Available, the width box has the colour of an edit box (white in a light
// palette); not available, that of a button's face. Both are the palette's,
// so that a dark one keeps the box's text readable.
void TfrmMain::colourWidthBox()
{
    const bool available = ComboBoxAncho->isEnabledTo(GroupBoxPropiedades);
    setWidthBoxColour(ComboBoxAncho, palette().color(available ? QPalette::Base : QPalette::Button));
}

void TfrmMain::TabControlChange()
{
    // Nor does one pressed on the other tab.
    goWaitsForHeader_ = false;
    if (!decodeTabSelected() || !EditArchivoSalida->text().isEmpty())
        return;
    const QString input = EditArchivoEntrada->text();
    if (inputKindOf(input) == InputKind::Regular)
        LeerCabecera(input);
}

// A path typed or pasted into the input box is inspected like a chosen one,
// once editing ends (Enter, or leaving the box) and only when the user
// changed it: passing through the box must not undo edits made since.
void TfrmMain::inputEditingFinished()
{
    if (!EditArchivoEntrada->isModified())
        return;
    EditArchivoEntrada->setModified(false);
    const QString input = EditArchivoEntrada->text();
    if (decodeTabSelected() && inputKindOf(input) == InputKind::Regular)
        LeerCabecera(input);
}

void TfrmMain::FormCreate()
{
    OpenDialog.initialDir = rememberedFolder();
    SaveDialog.initialDir = OpenDialog.initialDir;
    OpenDialog.nameFilters = {kFilterEncoded, kFilterAll};
    if (arguments_.size() < 2)
        return;
    const QString argument = arguments_.at(1);
    EditArchivoEntrada->setText(argument);
    if (Mayusculas(argument.right(4)) == kEncodedSuffixUpper) {
        TabControl->setTabIndex(kTabDecode);
        LeerCabecera(argument);
    }
}

void TfrmMain::FormResize()
{
    const int outerWidth = width() + kFrameWidth;
    const auto setWidth = [](QWidget* control, int value) { control->resize(value, control->height()); };
    const auto setLeft = [](QWidget* control, int value) { control->move(value, control->y()); };
    setWidth(TabControl, outerWidth - 24);
    setWidth(Bevel2, outerWidth - 24);
    setWidth(GroupBoxArchivoEntrada, outerWidth - 40);
    setWidth(GroupBoxArchivoSalida, outerWidth - 40);
    setWidth(GroupBoxPropiedades, outerWidth - 40);
    setWidth(btnGO, outerWidth - 304);
    setLeft(btnBuscarEntrada, outerWidth - 97);
    setLeft(btnBuscarSalida, outerWidth - 97);
    setWidth(EditArchivoEntrada, outerWidth - 112);
    setWidth(EditArchivoSalida, outerWidth - 112);
    setWidth(ProgressBar, outerWidth - 202);
    setWidth(Bevel4, outerWidth - 200);
}

// The window may grow wider, never narrower than designed, and keeps its height.
void TfrmMain::LimitarTamano()
{
    setMinimumSize(kClientWidth, kClientHeight);
    setMaximumHeight(kClientHeight);
}

// Reads the header off the window's thread; the fields are filled when the
// reading ends, and then comes what the caller wanted next (then). An error
// goes to the error box and then does not run.
void TfrmMain::LeerCabecera(const QString& path, std::function<void()> then)
{
    // A "GO!" still waiting for an earlier header was pressed on fields the
    // user has changed since: it runs nothing.
    goWaitsForHeader_ = false;
    afterHeader_ = std::move(then);
    headerReader_->start(path);
}

bool TfrmMain::headerInspectionPending() const { return headerReader_->isReading(); }

void TfrmMain::onHeaderRead(const EnvelopeInfo& envelope)
{
    guarded([this, &envelope] {
        fillFieldsFromEnvelope(envelope);
        if (const std::function<void()> then = std::exchange(afterHeader_, {}))
            then();
    });
    // A "GO!" pressed while the header was read runs now, with its fields.
    if (std::exchange(goWaitsForHeader_, false))
        guarded([this] { btnGOClick(); });
}

void TfrmMain::onHeaderFailed(const QString& message)
{
    afterHeader_ = {};
    goWaitsForHeader_ = false;
    showErrorBox(message);
}

void TfrmMain::fillFieldsFromEnvelope(const EnvelopeInfo& envelope)
{
    if (envelope.status != EnvelopeStatus::Found)
        return;
    ComboBoxAncho->setEditText(QString(QLatin1Char(envelope.widthChar)));
    // Only a bare file name from the header, put beside the input: a crafted
    // header cannot point the output anywhere else.
    if (const auto name = outputNameFromHeader(envelope.name)) {
        const QString folder = fromPath(folderPart(toPath(EditArchivoEntrada->text())));
        EditArchivoSalida->setText(folder + QString::fromUtf8(name->data(), static_cast<qsizetype>(name->size())));
    }
    ComboBoxMetodo->setEditText(envelope.footerMethod ? fromEnvelopeText(*envelope.footerMethod) : kDesconocido);
}

QString TfrmMain::Mayusculas(const QString& text)
{
    QString upper;
    upper.reserve(text.size());
    for (const QChar c : text) {
        if (c == QChar(0xF1))
            upper.append(QChar(0xD1));
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            upper.append(QChar(c.unicode() - 32));
        else
            upper.append(c);
    }
    return upper;
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Bevel3->setGeometry(rect());
    guarded([this] { FormResize(); });
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // A run still under way stops at its next block; the codec then removes
    // what it had begun to write, so no half-written output is left behind.
    worker_->cancelAndWait();
    event->accept();
}

void TfrmMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange || GroupBoxPropiedades == nullptr)
        return;
    // What the window coloured itself follows the desktop's new palette by hand.
    if (!GroupBoxPropiedades->styleSheet().isEmpty())
        styleGroupBoxes();
    if (ComboBoxAncho->testAttribute(Qt::WA_SetPalette))
        colourWidthBox();
}

// The window itself takes drops and stays enabled during a run, so a drop
// is refused here while the fields are held for one.
void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (fieldsHeldForRun())
        return;
    const QMimeData* data = event->mimeData();
    if (data->hasUrls() && !data->urls().isEmpty() && data->urls().first().isLocalFile())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (fieldsHeldForRun() || urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    const QString path = urls.first().toLocalFile();
    guarded([this, &path] { inputChosen(path); });
}

}  // namespace tarvinel::window

#include "Unit1.hpp"

#include "Bevel.hpp"
#include "ButtonTabBar.hpp"
#include "ClassicComboBox.hpp"
#include "ClassicGroupBox.hpp"
#include "EnterKey.hpp"
#include "ErrorText.hpp"
#include "FileDrops.hpp"
#include "FocusRing.hpp"
#include "FontFit.hpp"
#include "GaugeWidget.hpp"
#include "HeaderReader.hpp"
#include "Mnemonic.hpp"
#include "PathText.hpp"
#include "RememberedFolder.hpp"
#include "ReplaceQuestion.hpp"
#include "StatusLine.hpp"
#include "TabbedPage.hpp"
#include "TextSniff.hpp"
#include "UnlistedTextArrows.hpp"
#include "WindowPlace.hpp"

#include <tarvinel/codec.hpp>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

// Resources compiled into a static library must be registered by hand.
static void registerWindowResources() { Q_INIT_RESOURCE(tarvinel); }

namespace tarvinel::window {

namespace {

const QString kCaption = QStringLiteral("Tarvinel for Linux");
// Each control the user presses has an Alt-letter of its own: the page is
// the same on both tabs, so the letters are unique in the whole window.
const QString kTabCodificar = QStringLiteral("&Codificar");
const QString kTabDecodificar = QStringLiteral("&Decodificar");
const QString kGo = QStringLiteral("&GO!");
const QString kCancelar = QStringLiteral("Ca&ncelar");
const QString kBuscarEntrada = QStringLiteral("&Buscar");
const QString kBuscarSalida = QStringLiteral("Bu&scar");

const QString kEncodedWildcard = QStringLiteral("*.trv");
const QString kFilterEncoded = QStringLiteral("Textos Tarvinel (*.trv)");
const QString kFilterAll = QStringLiteral("Todos los archivos (*)");
const QString kEncodedSuffixUpper = QStringLiteral(".TRV");

constexpr int kTabEncode = 0;
constexpr int kTabDecode = 1;
constexpr int kTabButtonWidth = 80;
constexpr int kTabButtonHeight = 23;

// The font starts at the desktop's size and shrinks until every text fits;
// below this it would no longer be comfortable to read.
constexpr int kSmallestFontPixels = 9;

// A control of the form: its name, so that it can be found, and its place.
template <typename Control>
Control* placed(Control* control, const char* name, const QRect& place) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    return control;
}

// Names chosen in a dialog make their folder the current one, so that names
// typed afterwards are found beside them.
void adoptFolderOf(const QString& path) { QDir::setCurrent(QFileInfo(path).absolutePath()); }

}  // namespace

TfrmMain::TfrmMain(Dialogs& dialogs, QStringList arguments, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      arguments_(std::move(arguments)),
      headerReader_(new HeaderReader(this)) {
    registerWindowResources();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(QStringLiteral(":/tarvinel.svg")));
    move(windowPlace({161, 93}));
    resize(kClientWidth, kClientHeight);

    createControls();
    // GO! stays, as the run's cancel button: the rest of its group is held
    // control by control.
    const QList<QWidget*> heldDuringRuns = {
        TabControl->tabBar(), GroupBoxArchivoEntrada, GroupBoxArchivoSalida, Label1, ComboBoxMetodo, Label2,
        ComboBoxAncho};
    run_ = new FormRun(
        {ProgressBar, btnGO, kCancelar, LabelEstado, heldDuringRuns},
        [this](const QString& message) { showErrorBox(message); }, this);
    laterTexts_.emplace(this, dialogs_, *run_);
    partSets_.emplace(this, dialogs_);
    // The window itself stays enabled during a run, so it refuses drops
    // while the fields are held for one.
    takeDroppedFiles(
        this, [this] { return run_->holdsTheFields(); },
        [this](const QString& path) { guarded([this, &path] { fileDropped(path); }); });
    setTexts();
    setTabOrders();
    setAccessibleNames();
    fitFont();
    frameClassically({GroupBoxArchivoEntrada, GroupBoxArchivoSalida, GroupBoxPropiedades});
    LimitarTamano();
    connectHandlers();
    setKeyboard();
    guarded([this] { FormCreate(); });
}

TfrmMain::~TfrmMain() {
    // The worker's thread reports to this window: it must be gone first.
    runWorker().cancelAndWait();
    // The ring follows the focus, which moves while the controls are torn down.
    delete focusRing_;
    // The children outlive this class's part of the window: a box that loses
    // the focus while the widgets are torn down must not call a handler of a
    // window that is no longer one.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

void TfrmMain::createControls() {
    Bevel3 = placed(new Bevel(Bevel::Shape::LoweredBox, this), "Bevel3", {0, 0, kClientWidth, kClientHeight});
    TabControl = placed(new TabbedPage({kTabCodificar, kTabDecodificar}, kTabButtonWidth, kTabButtonHeight, this),
                        "TabControl", {8, 8, 345, 241});
    Bevel4 = placed(new Bevel(Bevel::Shape::LoweredBox, TabControl), "Bevel4", {176, 0, 169, 20});
    Bevel2 = placed(new Bevel(Bevel::Shape::RaisedBox, TabControl), "Bevel2", {0, 26, 345, 215});
    ProgressBar = placed(new GaugeWidget(TabControl), "ProgressBar", {177, 1, 167, 18});

    GroupBoxPropiedades = placed(new QGroupBox(TabControl), "GroupBoxPropiedades", {8, 144, 329, 89});
    Label1 = placed(new QLabel(GroupBoxPropiedades), "Label1", {16, 24, 121, 17});
    Label2 = placed(new QLabel(GroupBoxPropiedades), "Label2", {16, 56, 121, 17});
    Bevel1 = placed(new Bevel(Bevel::Shape::RightLine, GroupBoxPropiedades), "Bevel1", {232, 16, 17, 65});
    ComboBoxMetodo = placed(new QComboBox(GroupBoxPropiedades), "ComboBoxMetodo", {144, 20, 97, 21});
    ComboBoxAncho = placed(new QComboBox(GroupBoxPropiedades), "ComboBoxAncho", {144, 52, 97, 21});
    btnGO = placed(new QPushButton(GroupBoxPropiedades), "btnGO", {256, 16, 65, 65});

    GroupBoxArchivoSalida = placed(new QGroupBox(TabControl), "GroupBoxArchivoSalida", {8, 88, 329, 45});
    EditArchivoSalida = placed(new QLineEdit(GroupBoxArchivoSalida), "EditArchivoSalida", {8, 16, 257, 21});
    btnBuscarSalida = placed(new QPushButton(GroupBoxArchivoSalida), "btnBuscarSalida", {272, 14, 49, 25});

    GroupBoxArchivoEntrada = placed(new QGroupBox(TabControl), "GroupBoxArchivoEntrada", {8, 32, 329, 45});
    EditArchivoEntrada = placed(new QLineEdit(GroupBoxArchivoEntrada), "EditArchivoEntrada", {8, 16, 257, 21});
    btnBuscarEntrada = placed(new QPushButton(GroupBoxArchivoEntrada), "btnBuscarEntrada", {272, 14, 49, 25});

    LabelEstado = placed(new StatusLine(this), "LabelEstado", {8, 250, 345, 17});

    for (QComboBox* box : {ComboBoxMetodo, ComboBoxAncho}) makeClassicEditable(box);
    for (QLineEdit* edit : {EditArchivoEntrada, EditArchivoSalida}) edit->setMaxLength(std::numeric_limits<int>::max());
    for (QPushButton* button : {btnGO, btnBuscarEntrada, btnBuscarSalida}) button->setAutoDefault(false);

    tabNames_.emplace(EditArchivoEntrada, EditArchivoSalida);

    // The tabs mark their own focus, on the selected one.
    focusRing_ = new FocusRing(this, {TabControl->tabBar()});
}

void TfrmMain::setTexts() {
    GroupBoxPropiedades->setTitle(QStringLiteral("Propiedades:"));
    Label1->setText(QStringLiteral(u"Método de Codificación:"));
    Label2->setText(QStringLiteral(u"Ancho de Codificación:"));
    // Both start at the codec's defaults.
    const EncodeOptions defaults;
    ComboBoxMetodo->addItems({QString::fromUtf8(kMetodo12), QString::fromUtf8(kMetodo20)});
    ComboBoxMetodo->setCurrentIndex(ComboBoxMetodo->findText(QString::fromUtf8(methodName(defaults.method))));
    for (int width = kMinWidth; width <= kMaxWidth; ++width) ComboBoxAncho->addItem(QString::number(width));
    ComboBoxAncho->setCurrentIndex(defaults.width - kMinWidth);
    btnGO->setText(kGo);
    GroupBoxArchivoSalida->setTitle(QStringLiteral("Archivo Salida:"));
    btnBuscarSalida->setText(kBuscarSalida);
    GroupBoxArchivoEntrada->setTitle(QStringLiteral("Archivo Entrada:"));
    btnBuscarEntrada->setText(kBuscarEntrada);
}

void TfrmMain::setTabOrders() {
    QWidget* const chain[] = {TabControl->tabBar(), EditArchivoEntrada, btnBuscarEntrada, EditArchivoSalida,
                              btnBuscarSalida,      ComboBoxMetodo,     ComboBoxAncho,    btnGO};
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i) QWidget::setTabOrder(chain[i], chain[i + 1]);
}

// A screen reader names each control by the label a sighted user reads for it.
void TfrmMain::setAccessibleNames() {
    for (QGroupBox* group : {GroupBoxArchivoEntrada, GroupBoxArchivoSalida, GroupBoxPropiedades})
        group->setAccessibleName(group->title());
    for (QLabel* label : {Label1, Label2}) label->setAccessibleName(label->text());
    for (QPushButton* button : {btnGO, btnBuscarEntrada, btnBuscarSalida})
        button->setAccessibleName(withoutMnemonic(button->text()));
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
// size at which every text still fits inside its control. It is set on every
// control, not only inherited from the window: under the group boxes' style
// sheet the controls would take the desktop's font as it is whenever that
// changes, and cut their texts. Fitted again from the desktop's font when
// that changes while the window is open (qt6ct's colour schemes bring their
// own).
void TfrmMain::fitFont() {
    QList<TextRoom> rooms = textRoomsIn(this);
    for (int i = 0; i < TabControl->tabBar()->count(); ++i)
        rooms.append({TabControl->tabBar()->tabText(i), kTabButtonWidth - kButtonTextPadding});
    rooms.append({kCancelar, btnGO->width() - kButtonTextPadding});  // GO!'s text during a run
    QFont fitted = QApplication::font(this);
    const int desktopSize = QFontInfo(fitted).pixelSize();
    fitted.setPixelSize(fittingPixelSize(fitted, rooms, desktopSize, kSmallestFontPixels));
    setFont(fitted);
    for (QWidget* control : findChildren<QWidget*>()) control->setFont(fitted);
}

void TfrmMain::connectHandlers() {
    const auto onUser = [this](auto* sender, auto signal, void (TfrmMain::*handler)()) {
        connect(sender, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    onUser(btnGO, &QPushButton::clicked, &TfrmMain::btnGOClick);
    onUser(btnBuscarEntrada, &QPushButton::clicked, &TfrmMain::btnBuscarEntradaClick);
    onUser(btnBuscarSalida, &QPushButton::clicked, &TfrmMain::btnBuscarSalidaClick);
    // Only what the user does: picking an item, or each edit of the text.
    // Texts set from code (setEditText) emit neither.
    chooseOnlyFromTheList(ComboBoxMetodo);
    onUser(ComboBoxMetodo, &QComboBox::textActivated, &TfrmMain::ComboBoxMetodoChange);
    onUser(ComboBoxMetodo->lineEdit(), &QLineEdit::textEdited, &TfrmMain::ComboBoxMetodoChange);
    connect(TabControl, &TabbedPage::switched, this, &TfrmMain::tabSwitched);
    onUser(TabControl, &TabbedPage::changed, &TfrmMain::TabControlChange);
    onUser(EditArchivoEntrada, &QLineEdit::editingFinished, &TfrmMain::inputEditingFinished);

    connect(
        headerReader_, &HeaderReader::read, this,
        [this](const EnvelopeInfo& envelope, const std::optional<FilePart>& part, const HeaderReader::NextStep& then) {
            guarded([&] {
                fillFieldsFromEnvelope(envelope, part);
                if (then) then();
            });
        });
    connect(headerReader_, &HeaderReader::failed, this, &TfrmMain::showErrorBox);
    connect(headerReader_, &HeaderReader::goReleased, this, [this] { guarded([this] { btnGOClick(); }); });
}

// Every action is reachable from the keyboard: Tab walks the controls, Space
// or Enter presses the focused button, and the tabs switch as in any tabbed
// window. The user starts by naming the input.
void TfrmMain::setKeyboard() {
    for (QPushButton* button : {btnGO, btnBuscarEntrada, btnBuscarSalida}) pressOnEnter(button);
    TabControl->stepWithKeysIn(this);
    arrowsLeaveUnlistedText(ComboBoxMetodo);
    EditArchivoEntrada->setFocus();
}

void TfrmMain::guarded(const std::function<void()>& handler) {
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

RunFields TfrmMain::runFields() const {
    RunFields fields;
    fields.decode = decodeTabSelected();
    fields.input = toPath(EditArchivoEntrada->text());
    fields.output = toPath(EditArchivoSalida->text());
    fields.method = ComboBoxMetodo->currentText().toStdString();
    fields.width = ComboBoxAncho->currentText().toStdString();
    fields.inputKind = inputKindOf(fields.input);
    fields.outputIsFolder = namesAFolder(fields.output);
    fields.textWithoutFooter = fields.decode && EditArchivoEntrada->text() == textWithoutFooter_;
    return fields;
}

QWidget* TfrmMain::control(FormControl which) const {
    switch (which) {
        case FormControl::Input: return EditArchivoEntrada;
        case FormControl::Output: return EditArchivoSalida;
        case FormControl::Method: return ComboBoxMetodo;
        case FormControl::Width: return ComboBoxAncho;
    }
    return EditArchivoEntrada;
}

void TfrmMain::btnGOClick() {
    // During a run GO! is its cancel button.
    if (run_->holdsTheFields()) {
        run_->goPressedDuringRun();
        return;
    }
    // The header being read will fill the fields this run is made of: the
    // click waits for it rather than run on the fields as they stand.
    if (runWorker().isRunning() || headerReader_->holdGo()) return;
    const std::variant<CodecRun, RunRefusal> request = runRequest(runFields());
    if (const auto* refusal = std::get_if<RunRefusal>(&request)) {
        showMessage(QString::fromStdString(refusal->message));
        control(refusal->focus)->setFocus();
        return;
    }
    CodecRun run = std::get<CodecRun>(request);
    // Something at the output is replaced only when the user says so here;
    // otherwise the run never replaces anything, not even a file that
    // appears there while it runs.
    const QString input = EditArchivoEntrada->text();
    if (const std::optional<QString> question = replaceQuestion(input, EditArchivoSalida->text())) {
        if (!dialogs_.askYesNo(this, *question)) return;
        run.mayReplace = true;
    }
    auto later = std::make_shared<LaterTexts>();
    auto partSet = std::make_shared<std::optional<PartSetOutcome>>();
    run_->start(
        [run, later, partSet](ProgressSink& progress) { return executeRun(run, progress, later.get(), partSet.get()); },
        input, QFileInfo(EditArchivoSalida->text()).fileName(),
        run.decode ? partSets_->afterDecode(run, partSet, laterTexts_->afterDecode(run, later)) : FormRun::Then{});
}

void TfrmMain::btnBuscarEntradaClick() {
    const QString input = EditArchivoEntrada->text();
    if (!input.isEmpty())
        OpenDialog.fileName = input;
    else if (decodeTabSelected())
        OpenDialog.fileName = kEncodedWildcard;
    OpenDialog.selectedNameFilter = OpenDialog.nameFilters.at(decodeTabSelected() ? 0 : 1);
    if (!dialogs_.executeOpen(this, OpenDialog)) return;
    folderUsed(OpenDialog.fileName);
    inputChosen(OpenDialog.fileName);
}

// The dialogs start next time, in this run or the next, where the user
// last chose a file.
void TfrmMain::folderUsed(const QString& chosen) {
    rememberFolderOf(chosen);
    OpenDialog.initialDir = rememberedFolder();
    SaveDialog.initialDir = OpenDialog.initialDir;
}

// What follows the choice of an input file, whether from the open dialog or
// dropped onto the window.
void TfrmMain::inputChosen(const QString& path) {
    OpenDialog.fileName = path;
    adoptFolderOf(path);
    EditArchivoEntrada->setText(path);
    if (decodeTabSelected()) {
        LeerCabecera(path, [this] { ComboBoxMetodoChange(); });
        return;
    }
    if (EditArchivoSalida->text().isEmpty()) EditArchivoSalida->setText(fromPath(encodedNameFor(toPath(path))));
    ComboBoxMetodoChange();
}

// A dropped file selects the tab it is for, as a double click on a text
// does: a text (by its name or its look) is decoded, anything else encoded.
void TfrmMain::fileDropped(const QString& path) {
    const bool text = Mayusculas(path.right(4)) == kEncodedSuffixUpper || looksLikeTarvinelText(toPath(path));
    TabControl->setTabIndex(text ? kTabDecode : kTabEncode);
    inputChosen(path);
}

void TfrmMain::btnBuscarSalidaClick() {
    const QString output = EditArchivoSalida->text();
    if (!output.isEmpty())
        SaveDialog.fileName = output;
    else if (!decodeTabSelected())
        SaveDialog.fileName = kEncodedWildcard;
    if (!dialogs_.executeSave(this, SaveDialog)) return;
    folderUsed(SaveDialog.fileName);
    adoptFolderOf(SaveDialog.fileName);
    EditArchivoSalida->setText(SaveDialog.fileName);
}

void TfrmMain::ComboBoxMetodoChange() {
    const WidthBoxState state =
        methodWidth_.follow(ComboBoxMetodo->currentText().toStdString(), ComboBoxAncho->currentText().toStdString());
    setAvailable(ComboBoxAncho, state.available);
    Label2->setEnabled(state.available);
    if (const QString text = QString::fromStdString(state.text); text != ComboBoxAncho->currentText())
        ComboBoxAncho->setEditText(text);
}

void TfrmMain::TabControlChange() {
    // A GO! waiting for a header was pressed on the other tab.
    headerReader_->dropHeldGo();
    if (!decodeTabSelected() || !EditArchivoSalida->text().isEmpty()) return;
    const QString input = EditArchivoEntrada->text();
    if (inputKindOf(toPath(input)) == InputKind::Regular) LeerCabecera(input);
}

// The boxes show the names of the tab now selected. A header being read
// for the tab left would fill the other tab's boxes: it is dropped, and read
// again on return.
void TfrmMain::tabSwitched(int from, int to) {
    headerReader_->stop();
    tabNames_->switched(from, to);
}

// A path typed or pasted into the input box is inspected like a chosen one,
// once editing ends (Enter, or leaving the box) and only when the user
// changed it: passing through the box must not undo edits made since.
void TfrmMain::inputEditingFinished() {
    if (!EditArchivoEntrada->isModified()) return;
    EditArchivoEntrada->setModified(false);
    const QString input = EditArchivoEntrada->text();
    if (decodeTabSelected() && inputKindOf(toPath(input)) == InputKind::Regular) LeerCabecera(input);
}

void TfrmMain::FormCreate() {
    OpenDialog.initialDir = rememberedFolder();
    SaveDialog.initialDir = OpenDialog.initialDir;
    OpenDialog.nameFilters = {kFilterEncoded, kFilterAll};
    if (arguments_.size() < 2) return;
    // The tab the argument selects is the one it fills.
    const QString argument = arguments_.at(1);
    const bool encoded = Mayusculas(argument.right(4)) == kEncodedSuffixUpper;
    if (encoded) TabControl->setTabIndex(kTabDecode);
    EditArchivoEntrada->setText(argument);
    if (encoded) LeerCabecera(argument);
}

void TfrmMain::FormResize() {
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
    setWidth(LabelEstado, outerWidth - 24);
}

// The window may grow wider, never narrower than designed, and keeps its height.
void TfrmMain::LimitarTamano() {
    setMinimumSize(kClientWidth, kClientHeight);
    setMaximumHeight(kClientHeight);
}

// Reads the header off the window's thread; the fields are filled when the
// reading ends, and then comes what the caller wanted next (then). An error
// goes to the error box and then does not run.
void TfrmMain::LeerCabecera(const QString& path, std::function<void()> then) {
    headerReader_->start(path, std::move(then));
}

bool TfrmMain::headerInspectionPending() const { return headerReader_->isReading(); }

void TfrmMain::fillFieldsFromEnvelope(const EnvelopeInfo& envelope, const std::optional<FilePart>& part) {
    if (envelope.status != EnvelopeStatus::Found) return;
    ComboBoxAncho->setEditText(QString(QLatin1Char(envelope.widthChar)));
    // A part is decoded into the file its set was cut from.
    const std::string headerName = part ? wholeNameOf(envelope.name).value_or(envelope.name) : envelope.name;
    // Only a bare file name from the header, put beside the input: a crafted
    // header cannot point the output anywhere else.
    if (const auto name = outputNameFromHeader(headerName)) {
        const QString folder = fromPath(folderPart(toPath(EditArchivoEntrada->text())));
        EditArchivoSalida->setText(folder + QString::fromStdString(*name));
    }
    textWithoutFooter_ = envelope.footerMethod ? QString() : EditArchivoEntrada->text();
    const QString method =
        envelope.footerMethod ? fromEnvelopeText(*envelope.footerMethod) : QString::fromUtf8(kMetodoDesconocido);
    ComboBoxMetodo->setEditText(method);
}

QString TfrmMain::Mayusculas(const QString& text) {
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

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Bevel3->setGeometry(rect());
    guarded([this] { FormResize(); });
}

bool TfrmMain::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ApplicationFontChange) fitFont();
    return handled;
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // A run still under way stops at its next block; the codec then removes
    // what it had begun to write, so no half-written output is left behind.
    runWorker().cancelAndWait();
    rememberWindowPlace(pos());
    event->accept();
}

}  // namespace tarvinel::window

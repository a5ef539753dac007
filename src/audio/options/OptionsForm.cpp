/*
 * Builds the settings dialog, fills it from the general and audio settings, and copies the edited
 * values back out on request. In the full edition the constructor creates the controls, loads them
 * and then fixes the window size; otherwise the controls stay unfilled and no mixer connection is
 * made. Recording choices act at once: picking an input or moving a volume bar writes to the
 * mixer, and the mixer's notices come back through ControlChanged to refresh the same controls.
 * Everything else stays in the controls until CopyToSettings or SaveAudioSettings is called. If
 * the sound server goes away, the chosen device and input are held in fields so that they can
 * still be saved, and the next showing tries to restore them.
 */
#include "audio/options/OptionsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "audio/codecs/AudioCompressMan.h"
#include "audio/mixer/Mixers.h"
#include "audio/options/UpDownField.h"
#include "audio/settings/AudioSetting.h"
#include "session/Setting.h"
#include "session/SettingChecks.h"
#include "session/Util.h"
#include "templates/TemplateList.h"

namespace {

// The client area of the dialog; it grows only where the desktop's font needs more room.
constexpr int ClientWidth = 443;
constexpr int ClientHeight = 494;

struct TAutoSaveEntry {
    const char* Text;
    int Seconds;
};
// The seconds travel as item data: Create finds the entry for a stored duration by them and
// CopyToSettings reads them back. The texts can therefore be reworded or reordered without
// touching stored settings.
constexpr TAutoSaveEntry AutoSaveEntries[] = {
    {"15 секунд", 15},  {"25 секунд", 25}, {"60 секунд", 60},
    {"2 хвилини", 120}, {"5 хвилин", 300}, {"10 хвилин", 600},
};

// The first of the names that is an item of the list (whole text, letter case ignored); -1 when
// none is.
int FirstOf(const QComboBox& list, std::initializer_list<const char*> names) {
    // The outer loop runs over the names, so their order sets the preference, not the order of the
    // list. With the items "PCM", "IMA ADPCM" and the names {"IMA ADPCM", "PCM"} the result is 1.
    for (const char* name : names) {
        const QString wanted = QString::fromUtf8(name);
        for (int i = 0; i < list.count(); ++i) {
            if (list.itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
    }
    return -1;
}

// Selects index in the list, or nothing when it does not fit, without the user's handlers.
void Select(QComboBox& list, int index) {
    const QSignalBlocker blocker(list);
    // Stored indices can outlive the list they were taken from: index 3 in a list of three items
    // becomes -1, which shows an empty selection.
    list.setCurrentIndex(index >= 0 && index < list.count() ? index : -1);
}

// A drop-down list wide enough for `characters` characters ("44.100 kHz, 16 Bit, Mono" needs 24).
QComboBox* NewList(QWidget* parent, const char* name, int characters = 24) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    // The width follows the character count below instead of the longest item, so long device or
    // template names do not widen the window when FixSize measures it.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(characters);
    return list;
}

QSlider* NewTrackBar(QWidget* parent, const char* name) {
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setTickPosition(QSlider::NoTicks);
    // A bar has no meaning before a source's volume control gives it a range, so it starts
    // disabled; ShowSourceVolume enables it.
    bar->setEnabled(false);
    return bar;
}

QLineEdit* NewFolderField(QWidget* parent, const char* name, bool typed = false) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    // Unless typed is set, the field's text changes only from code, such as BrowseFolder.
    field->setReadOnly(!typed);
    return field;
}

QToolButton* NewFolderButton(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("..."));
    return button;
}

QLabel* NewLabel(const char* text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

TOptionsForm::TOptionsForm(TSetting& setting, const QString& templatesFolder, QWidget* parent)
    : QDialog(parent), FSetting(setting) {
    BuildControls();
    // Outside the full edition FMixers stays null, which is why ChooseDevice and showEvent test
    // it. The folder name is appended directly, so ExeDir() has to end with a separator.
    if (TUtil::IsFullEdition) {
        Create(templatesFolder.isEmpty() ? TUtil::ExeDir() + QStringLiteral("Templates")
                                         : templatesFolder);
    }
    // Measured last, when the controls exist and have been filled.
    FixSize();
}

// The mixer's notices stop reaching the dialog before any of its parts goes.
TOptionsForm::~TOptionsForm() {
    if (FMixer) {
        FMixer->OnControlChange = nullptr;
    }
}

void TOptionsForm::BuildControls() {
    setWindowTitle(QStringLiteral("Настройка"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(BuildRecordingGroup());
    layout->addWidget(BuildArchiveGroup());
    layout->addWidget(BuildCourtGroup());
    layout->addWidget(BuildOtherGroup());
    layout->addStretch(1);

    btnOk = new QPushButton(QStringLiteral("Готово"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Відміна"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Both buttons only end the dialog with a result. Neither connection saves anything; that
    // takes separate calls to CopyToSettings and SaveAudioSettings.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);  // Esc rejects as well
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
}

void TOptionsForm::FixSize() {
    const QSize needed = layout()->sizeHint();
    // Each dimension takes the larger value: a size hint of 480 x 450 gives a window of 480 x 494.
    setFixedSize(std::max(ClientWidth, needed.width()), std::max(ClientHeight, needed.height()));
}

QWidget* TOptionsForm::BuildRecordingGroup() {
    auto* group = new QGroupBox(QStringLiteral("Настройка звукозапису"), this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(4);
    cbDevice = NewList(group, "cbDevice");
    cbSource = NewList(group, "cbSource");
    tbLeft = NewTrackBar(group, "tbLeft");
    tbRight = NewTrackBar(group, "tbRight");
    cbFormatTag = NewList(group, "cbFormatTag");
    cbFormat = NewList(group, "cbFormat");
    udMaxDuration = new TUpDownField(0, 100, 1, 15, group);
    udMaxDuration->setObjectName(QStringLiteral("udMaxDuration"));

    int row = 0;
    // The row counter is captured by reference, so the order of the calls below is the order on
    // the screen.
    auto add = [&](const char* text, QWidget* control) {
        grid->addWidget(NewLabel(text, control, group), row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    };
    add("Пристрій звукозапису", cbDevice);
    add("Джерело сигналу", cbSource);
    add("Лівий канал", tbLeft);
    add("Правий канал", tbRight);
    add("Формат", cbFormatTag);
    add("Настройки формату", cbFormat);
    add("Максимальна тривалість фонограмми (хв)", udMaxDuration);
    grid->setColumnStretch(1, 1);

    // QComboBox emits activated only when the user picks an item. Code that sets an index has to
    // call the matching handler itself, as ApplyAudioSettings and ShowMixers do.
    connect(cbDevice, &QComboBox::activated, this, &TOptionsForm::ChooseDevice);
    connect(cbSource, &QComboBox::activated, this, [this](int index) {
        // Only the user's own pick ends the following of the desktop's input. From here on
        // AudioValues reports the index of the input instead of -1.
        FFollowsDesktopInput = false;
        ChooseSource(index);
    });
    connect(cbFormatTag, &QComboBox::activated, this, &TOptionsForm::FillFormats);
    connect(cbFormat, &QComboBox::activated, this, &TOptionsForm::ChooseFormat);
    // Unlike activated, valueChanged is also emitted when code moves a bar. Every place that sets
    // a bar's range or value therefore blocks its signals, or the change would be written back to
    // the mixer.
    connect(tbLeft, &QSlider::valueChanged, this, &TOptionsForm::WriteVolume);
    connect(tbRight, &QSlider::valueChanged, this, &TOptionsForm::WriteVolume);
    return group;
}

QWidget* TOptionsForm::BuildArchiveGroup() {
    auto* group = new QGroupBox(QStringLiteral("Архівування та автозбереження"), this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(4);
    edDocumentsDir = NewFolderField(group, "edDocumentsDir");
    sbDocumentsDir = NewFolderButton(group, "sbDocumentsDir");
    chAutoSave = new QCheckBox(QStringLiteral("Автозбереження формуляра кожні"), group);
    chAutoSave->setObjectName(QStringLiteral("chAutoSave"));
    cbAutoSave = NewList(group, "cbAutoSave", 10);
    // The CD archive may be a folder the folder browser does not offer, such as a drive not
    // mounted yet: it can be typed.
    edCdDir = NewFolderField(group, "edCdDir", true);
    sbCdDir = NewFolderButton(group, "sbCdDir");
    chSystemCopyCd =
        new QCheckBox(QStringLiteral("Системна функція копіювання (запис на диск)"), group);
    chSystemCopyCd->setObjectName(QStringLiteral("chSystemCopyCd"));

    grid->addWidget(NewLabel("Головний архів", edDocumentsDir, group), 0, 0);
    grid->addWidget(edDocumentsDir, 0, 1);
    grid->addWidget(sbDocumentsDir, 0, 2);
    grid->addWidget(chAutoSave, 1, 0);
    grid->addWidget(cbAutoSave, 1, 1, 1, 2);
    grid->addWidget(NewLabel("Додатковий архів (компакт-диск)", edCdDir, group), 2, 0);
    grid->addWidget(edCdDir, 2, 1);
    grid->addWidget(sbCdDir, 2, 2);
    grid->addWidget(chSystemCopyCd, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    for (const TAutoSaveEntry& entry : AutoSaveEntries) {
        cbAutoSave->addItem(QString::fromUtf8(entry.Text), entry.Seconds);
    }
    connect(chAutoSave, &QCheckBox::toggled, cbAutoSave, &QWidget::setEnabled);
    connect(sbDocumentsDir, &QToolButton::clicked, this, [this] { BrowseFolder(edDocumentsDir); });
    connect(sbCdDir, &QToolButton::clicked, this, [this] { BrowseFolder(edCdDir); });
    return group;
}

QWidget* TOptionsForm::BuildCourtGroup() {
    auto* group = new QGroupBox(QStringLiteral("Суд (для протоколів)"), this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(4);
    const auto field = [group](const char* name) {
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QString::fromLatin1(name));
        // The limit also cuts text set from code, so a longer stored value is shown shortened.
        edit->setMaxLength(settingchecks::MaxCourtTextLength);
        return edit;
    };
    edCourtName = field("edCourtName");
    edCourtName->setPlaceholderText(
        QStringLiteral("наприклад, Печерський районний суд міста Києва"));
    edCourtCity = field("edCourtCity");
    edCourtCity->setPlaceholderText(QStringLiteral("наприклад, м. Київ"));
    edCourtAddress = field("edCourtAddress");
    edCourtAddress->setPlaceholderText(QStringLiteral("необов'язково"));
    grid->addWidget(NewLabel("Повна назва суду", edCourtName, group), 0, 0);
    grid->addWidget(edCourtName, 0, 1);
    grid->addWidget(NewLabel("Місто (місце засідань)", edCourtCity, group), 1, 0);
    grid->addWidget(edCourtCity, 1, 1);
    grid->addWidget(NewLabel("Адреса суду", edCourtAddress, group), 2, 0);
    grid->addWidget(edCourtAddress, 2, 1);
    grid->setColumnStretch(1, 1);
    return group;
}

QWidget* TOptionsForm::BuildOtherGroup() {
    auto* group = new QGroupBox(QStringLiteral("Інші"), this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(4);
    cbCourtTrialType = NewList(group, "cbCourtTrialType");
    udMinFreeSpace = new TUpDownField(100, 10000, 50, 150, group);
    udMinFreeSpace->setObjectName(QStringLiteral("udMinFreeSpace"));
    udMaxStoragePeriod = new TUpDownField(1, 100, 1, 5, group);
    udMaxStoragePeriod->setObjectName(QStringLiteral("udMaxStoragePeriod"));
    // The trial type names can be long: their list takes the group's whole width.
    grid->addWidget(NewLabel("Основний тип судового засідання", cbCourtTrialType, group), 0, 0, 1,
                    2);
    grid->addWidget(cbCourtTrialType, 1, 0, 1, 2);
    grid->addWidget(
        NewLabel("Мінімальний розмір вільного місця на диску (Мб)", udMinFreeSpace, group), 2, 0);
    grid->addWidget(udMinFreeSpace, 2, 1);
    grid->addWidget(
        NewLabel("Максимальний час зберігання фонограм (днів)", udMaxStoragePeriod, group), 3, 0);
    grid->addWidget(udMaxStoragePeriod, 3, 1);
    grid->setColumnStretch(1, 1);
    return group;
}

void TOptionsForm::Create(const QString& templatesFolder) {
    // The trial types of a catalogue of the dialog's own.
    TTemplateList catalogue(templatesFolder);
    catalogue.Load();
    for (const TTemplateList::TNamedTemplate& entry : catalogue.Names()) {
        // The setting keeps the position in this list and not the name, so the order of Names()
        // decides which type a stored number selects.
        cbCourtTrialType->addItem(entry.Name);
    }

    const int seconds = FSetting.AutoSaveDocumentsDuration();
    // Zero or less stands for no interval chosen. A positive duration that matches no entry makes
    // findData return -1 and selects nothing either.
    if (seconds > 0) {
        Select(*cbAutoSave, cbAutoSave->findData(seconds));
    } else {
        Select(*cbAutoSave, -1);
    }
    edDocumentsDir->setText(FSetting.DocumentsDir());
    chAutoSave->setChecked(FSetting.AutoSaveDocuments());
    edCdDir->setText(FSetting.CdDir());
    chSystemCopyCd->setChecked(FSetting.SystemCopyCd());
    udMinFreeSpace->setValue(FSetting.MinFreeSpace());
    udMaxStoragePeriod->setValue(FSetting.MaxStoragePeriod());
    Select(*cbCourtTrialType, FSetting.CourtTrialType());
    edCourtName->setText(FSetting.Court().Name);
    edCourtCity->setText(FSetting.Court().City);
    edCourtAddress->setText(FSetting.Court().Address);
    // The toggled signal comes only when the state changes. A box that was unchecked and stays
    // unchecked sends none, so the list's state is set here explicitly.
    cbAutoSave->setEnabled(chAutoSave->isChecked());

    // The mixers, the format catalogue and the tag list must be ready before ApplyAudioSettings,
    // which looks up the stored indices in them.
    FMixers = std::make_unique<TMixers>();
    FMixers->OnServerLost = [this] { ServerLost(); };
    FFormats = std::make_unique<TAudioCompressMan>();
    for (const TAudioCompressMan::TTagEntry& tag : FFormats->FormatTags()) {
        cbFormatTag->addItem(tag.Name, tag.Tag);
    }
    ApplyAudioSettings();
    // Taken after loading, so it holds what the controls show, including defaults filled in for
    // values not stored. SaveAudioSettings compares against it when a write fails.
    FKeptAudioValues = AudioValues();
}

void TOptionsForm::ApplyAudioSettings() {
    TAudioSetting audio;
    const TAudioSettingValues stored = audio.ReadSettings();
    FMaxDuration = stored.MaxDuration;
    udMaxDuration->setValue(stored.MaxDuration);

    int tag = stored.FormatTag;
    // No format kept yet: prefer IMA ADPCM, then PCM. When the list has neither, the tag stays -1
    // and both format lists end up without a selection.
    if (tag == -1) {
        tag = FirstOf(*cbFormatTag, {"IMA ADPCM", "PCM"});
    }
    Select(*cbFormatTag, tag);
    // The order matters: FillFormats empties the format list and clears its selection, so the
    // stored format can be selected only afterwards.
    FillFormats(cbFormatTag->currentIndex());
    Select(*cbFormat, stored.Format);
    if (cbFormat->currentIndex() >= 0) {
        ChooseFormat(cbFormat->currentIndex());
    }

    // Where the program has kept no device yet, it records where the desktop records from.
    const int desktopMixer = audio.DeviceStored() ? -1 : FMixers->DesktopMixer();
    FDeviceId = desktopMixer >= 0 ? desktopMixer : stored.DeviceId;
    // A source of -1 means that no input was ever chosen; AudioValues writes the same -1 back
    // while the dialog keeps following.
    FFollowsDesktopInput = stored.SourceId == -1;
    FHeldSource = stored.SourceId;
    ShowMixers();
}

void TOptionsForm::ShowMixers() {
    FServerDown = !FMixers->Connected();
    cbDevice->clear();
    for (int i = 0; i < FMixers->Count(); ++i) {
        cbDevice->addItem(FMixers->Mixers(i).Name());
    }
    // Adding the first item to an empty combo box makes it current, so the selection is always set
    // explicitly. With two mixers and a stored device 3 nothing is selected, ChooseDevice is not
    // called and FDeviceId keeps 3 for saving.
    Select(*cbDevice, FDeviceId);
    if (cbDevice->currentIndex() >= 0) {
        ChooseDevice(cbDevice->currentIndex());
    }
    // Without a server there is no input list to select from; FHeldSource keeps the wanted input
    // until a later Reconnect.
    if (FServerDown) {
        return;
    }

    // No input chosen yet: the desktop's default input is the user's choice, so the dialog shows
    // the one the mixer records from and the server is left as it is.
    if (FFollowsDesktopInput) {
        // Called as if the selector had sent a notice: it reads the current input and shows it
        // with its volume, and writes nothing.
        if (FMixer && FMux) {
            ControlChanged(FMixer->Handle(), FMux->Id());
        }
        return;
    }
    Select(*cbSource, FHeldSource);
    if (cbSource->currentIndex() >= 0) {
        // In contrast to the branch above, this writes the selector, so the kept input is applied
        // to the mixer and not merely displayed.
        ChooseSource(cbSource->currentIndex());
    }
}

void TOptionsForm::ServerLost() {
    if (FServerDown) {
        return;
    }
    // Read before ReleaseMixer empties the list. AudioValues uses this copy while FServerDown is
    // set, so saving in the meantime keeps the user's input.
    FHeldSource = cbSource->currentIndex();
    FServerDown = true;
    // Only the references into the mixers are dropped. FMixers itself stays until Reconnect,
    // because this method runs from its OnServerLost and replacing it here could destroy the
    // function being executed.
    ReleaseMixer();
    cbDevice->clear();
}

void TOptionsForm::Reconnect() {
    // FMixer, FMux and FVolume belong to the old mixers and must be let go before those are
    // replaced. FDeviceId and FHeldSource survive, and ShowMixers selects by them again.
    ReleaseMixer();
    FMixers = std::make_unique<TMixers>();
    FMixers->OnServerLost = [this] { ServerLost(); };
    ShowMixers();
}

void TOptionsForm::ReleaseMixer() {
    if (FMixer) {
        // The mixer object lives on in FMixers after another device is chosen, so without this it
        // would go on reporting to the dialog.
        FMixer->OnControlChange = nullptr;
    }
    FMixer = nullptr;
    FMux.reset();
    FVolume.reset();
    ResetVolumeBars();
    cbSource->clear();
}

void TOptionsForm::FillFormats(int tagIndex) {
    cbFormat->clear();
    if (tagIndex < 0 || tagIndex >= cbFormatTag->count()) {
        return;
    }
    const auto tag = static_cast<quint16>(cbFormatTag->itemData(tagIndex).toUInt());
    const QSignalBlocker blocker(cbFormat);
    // ChooseFormat finds an entry by its row, so it must ask for the formats with the same
    // arguments as here.
    for (const auto& entry : FFormats->Formats(tag, 1)) {
        cbFormat->addItem(entry->Name);
    }
    // The first added item became current by itself; the choice is left to the caller or the user.
    cbFormat->setCurrentIndex(-1);
}

void TOptionsForm::ChooseFormat(int formatIndex) {
    const int tagIndex = cbFormatTag->currentIndex();
    if (tagIndex < 0 || formatIndex < 0) {
        return;
    }
    const auto tag = static_cast<quint16>(cbFormatTag->itemData(tagIndex).toUInt());
    const auto& formats = FFormats->Formats(tag, 1);
    if (formatIndex < static_cast<int>(formats.size())) {
        // FFormat changes only when both the tag and the format rows name an entry; otherwise it
        // keeps the format chosen before.
        FFormat = formats[static_cast<std::size_t>(formatIndex)]->Format;
    }
}

void TOptionsForm::ChooseDevice(int deviceIndex) {
    // Recorded before the checks below, so the choice is kept even when the device offers no
    // recording selector.
    FDeviceId = deviceIndex;
    ReleaseMixer();
    if (!FMixers || deviceIndex < 0 || deviceIndex >= FMixers->Count()) {
        return;
    }
    FMixer = &FMixers->Mixers(deviceIndex);
    FMixer->OnControlChange = [this](TMixer&, TMixerHandle mixer, std::uint32_t controlId) {
        ControlChanged(mixer, controlId);
    };
    if (TGroup* waveIn = FMixer->FindDestination(destinationkind::WaveIn)) {
        // ReleaseMixer has already cleared FMux, so it stays null when the mixer has no recording
        // destination or that line has no selector.
        FMux = waveIn->FindControl(controlkind::Mux);
    }
    if (!FMux) {
        return;  // no recording selector: no source can be chosen
    }
    const QSignalBlocker blocker(cbSource);
    for (const TControlItem& item : FMux->ItemNames()) {
        // Param is kept as item data because ShowSourceVolume uses it as the line identifier of
        // the input's source line.
        cbSource->addItem(item.Name, item.Param);
    }
    cbSource->setCurrentIndex(-1);
}

void TOptionsForm::ChooseSource(int sourceIndex) {
    if (!FMux || sourceIndex < 0 || sourceIndex >= static_cast<int>(FMux->ItemCount())) {
        return;
    }
    // The selector is written as a whole with exactly one item on: index 2 of four inputs gives 0,
    // 0, 1, 0.
    std::vector<std::uint32_t> states(FMux->ItemCount(), 0);
    states[static_cast<std::size_t>(sourceIndex)] = 1;
    FMux->SetValues(states);
    // Refreshes the dialog at once instead of waiting for a notice. The states are read back, so
    // the list shows what the selector reports and not simply the index asked for.
    ControlChanged(FMixer->Handle(), FMux->Id());
}

void TOptionsForm::ControlChanged(TMixerHandle mixer, std::uint32_t controlId) {
    // Notices carry the handle of their mixer; one from a mixer no longer shown is ignored.
    if (!FMixer || mixer != FMixer->Handle()) {
        return;
    }
    if (FMux && controlId == FMux->Id()) {
        const std::vector<bool> states = FMux->ItemStates();
        const auto on = std::find(states.begin(), states.end(), true);
        // The position of the first item that is on, so {off, off, on} gives 2; -1 when all are
        // off, which also empties the list's selection and disables the bars.
        const int selected = on == states.end() ? -1 : static_cast<int>(on - states.begin());
        Select(*cbSource, selected);
        // The volume belongs to the input, so a change of the selector also replaces the volume
        // control. A notice for the volume control itself only needs its positions read again.
        ShowSourceVolume(selected);
    } else if (FVolume && controlId == FVolume->Id()) {
        LoadVolumePositions();
    }
}

void TOptionsForm::ShowSourceVolume(int sourceIndex) {
    // Cleared first, so that each early return below leaves the bars disabled and WriteVolume
    // without a control to write to.
    ResetVolumeBars();
    FVolume.reset();
    if (sourceIndex < 0) {
        return;
    }
    TGroup* waveIn = FMixer->FindDestination(destinationkind::WaveIn);
    const auto param = cbSource->itemData(sourceIndex).toUInt();
    TSource* line = waveIn ? waveIn->FindSource(param) : nullptr;
    if (!line) {
        return;
    }
    std::unique_ptr<TLineControl> volume = line->FindControl(controlkind::Volume);
    if (!volume) {
        return;
    }
    // FindControl returns a TSingleControl for any control without multiple items, and the cast
    // relies on the volume being one. Ownership passes from the local pointer to FVolume.
    FVolume.reset(static_cast<TSingleControl*>(volume.release()));
    QSlider* bars[] = {tbLeft, tbRight};
    for (int c = 0; c < 2; ++c) {
        // FVolume is already set here, and setRange moves a value that falls outside the new
        // range. Unblocked, that would call WriteVolume and change the source's real volume before
        // it was ever read.
        const QSignalBlocker blocker(bars[c]);
        bars[c]->setRange(static_cast<int>(FVolume->Minimum()),
                          static_cast<int>(FVolume->Maximum()));
        bars[c]->setSingleStep(static_cast<int>(FVolume->Steps()));
        bars[c]->setPageStep(static_cast<int>(FVolume->Steps()) * 10);
        bars[c]->setEnabled(c < line->Channels());  // one bar per channel, at most two
    }
    LoadVolumePositions();
}

void TOptionsForm::LoadVolumePositions() {
    // FVolume must not be null; both callers make sure of it.
    const std::vector<std::uint32_t> values = FVolume->Values();
    if (values.empty()) {
        return;
    }
    // A bar past the line's channels stays disabled at the last channel's volume, so that a mono
    // input does not look muted on the right.
    QSlider* bars[] = {tbLeft, tbRight};
    for (std::size_t c = 0; c < 2; ++c) {
        const QSignalBlocker blocker(bars[c]);
        // With one channel at 30000 the index is 0 for both bars, so both show 30000.
        bars[c]->setValue(static_cast<int>(values[std::min(c, values.size() - 1)]));
    }
}

void TOptionsForm::WriteVolume() {
    if (!FVolume) {
        return;
    }
    // Channels past the two shown keep their values: the control is written as a whole.
    std::vector<std::uint32_t> values = FVolume->Values();
    QSlider* bars[] = {tbLeft, tbRight};
    for (std::size_t c = 0; c < 2 && c < values.size(); ++c) {
        // On a six-channel source the bars replace values 0 and 1, and values 2 to 5 go back as
        // read. On a mono source the loop ends after the left bar.
        if (bars[c]->isEnabled()) {
            values[c] = static_cast<std::uint32_t>(bars[c]->value());
        }
    }
    FVolume->SetValues(values);
}

void TOptionsForm::ResetVolumeBars() {
    for (QSlider* bar : {tbLeft, tbRight}) {
        // ShowSourceVolume calls this while FVolume still points to the previous source's control;
        // an unblocked move to 0 would silence that source.
        const QSignalBlocker blocker(bar);
        bar->setEnabled(false);
        bar->setValue(0);
    }
}

void TOptionsForm::BrowseFolder(QLineEdit* field) {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Please specify a directory"), field->text(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // An empty result means the user cancelled, and the field keeps its text.
    if (!folder.isEmpty()) {
        field->setText(folder);
    }
}

void TOptionsForm::showEvent(QShowEvent* event) {
    // A server that went away may answer again: no polling meanwhile, each showing tries once.
    if (FMixers && FServerDown) {
        // A failed attempt sets FServerDown again in ShowMixers, so the next showing makes another
        // one.
        Reconnect();
    }
    // The main archive folder is taken from the settings at each showing, replacing a folder that
    // was browsed to but not copied out.
    edDocumentsDir->setText(FSetting.DocumentsDir());
    cbAutoSave->setEnabled(chAutoSave->isChecked());
    QDialog::showEvent(event);
}

void TOptionsForm::CopyToSettings(TSetting& setting) const {
    setting.SetDocumentsDir(edDocumentsDir->text());
    setting.SetAutoSaveDocuments(chAutoSave->isChecked());
    // No selected interval is written as 0, which Create reads back as no selection. The interval
    // is written even when automatic saving is off, so it is there when the box is checked again.
    setting.SetAutoSaveDocumentsDuration(
        cbAutoSave->currentIndex() >= 0 ? cbAutoSave->currentData().toInt() : 0);
    setting.SetCdDir(edCdDir->text());
    setting.SetSystemCopyCd(chSystemCopyCd->isChecked());
    setting.SetMinFreeSpace(udMinFreeSpace->value());
    setting.SetMaxStoragePeriod(udMaxStoragePeriod->value());
    setting.SetCourtTrialType(cbCourtTrialType->currentIndex());
    setting.SetCourt({settingchecks::CourtText(edCourtName->text()),
                      settingchecks::CourtText(edCourtCity->text()),
                      settingchecks::CourtText(edCourtAddress->text())});
}

QString TOptionsForm::SaveAudioSettings() {
    // Outside the full edition the audio controls were never loaded, and writing them would
    // replace the stored values with blank ones.
    if (!TUtil::IsFullEdition) {
        return QString();
    }
    FMaxDuration = udMaxDuration->value();
    const TAudioSettingValues values = AudioValues();
    TAudioSetting audio;
    audio.WriteSettings(values);
    if (audio.LastWriteError().isEmpty()) {
        // Updated only after a successful write, so a later failure is judged against what was
        // really kept.
        FKeptAudioValues = values;
        return QString();
    }
    // Values as the dialog started with them or last wrote them are what the next start finds
    // again: nothing is lost.
    return values == FKeptAudioValues ? QString() : audio.LastWriteError();
}

TAudioSettingValues TOptionsForm::AudioValues() const {
    // Following comes first: an input may be shown as selected, yet -1 is saved so that the next
    // start follows the desktop again. Otherwise a lost server gives the held index, since the
    // list is empty then.
    const int source = FFollowsDesktopInput ? -1
                       : FServerDown        ? FHeldSource
                                            : cbSource->currentIndex();
    // The values are passed by position, so their order must match that of TAudioSettingValues:
    // device, source, duration, format, format tag.
    return {FDeviceId, source, udMaxDuration->value(), cbFormat->currentIndex(),
            cbFormatTag->currentIndex()};
}

// devices: the mixers of the sound server, their inputs, the selected one and the volumes.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "audio/mixer/Mixers.h"
#include "core/Error.h"
#include "tool/Command.h"

namespace {

// One input of a mixer as the tool shows it.
struct TInputView {
    QString Name;
    QString Source;
    QString Port;
    // Stays false when the mux reports no state for this input.
    bool Selected = false;
    // Raw server values, where 65536 is 100 %. Empty when the input has no line or no volume
    // control.
    std::vector<std::uint32_t> Volume;
    bool Mute = false;
};

// A plain copy of what was read from a mixer, so printing needs no further access to the mixer. An
// input's position in the list is the index shown to the user.
struct TMixerView {
    int Index = 0;
    QString Name;
    std::vector<TInputView> Inputs;
};

std::vector<std::uint32_t> ValuesOf(const TLine& line, int kind) {
    std::unique_ptr<TLineControl> control = line.FindControl(kind);
    // A dynamic_cast of null gives null, so a missing control and a control of another kind both
    // end in the empty list.
    if (auto* single = dynamic_cast<TSingleControl*>(control.get())) {
        return single->Values();
    }
    return {};
}

TMixerView ViewOf(TMixer& mixer) {
    TMixerView view{mixer.DeviceIndex(), mixer.Name(), {}};
    TGroup* waveIn = mixer.FindDestination(destinationkind::WaveIn);
    // The recording inputs are the items of the mux on the WaveIn destination. A mixer may lack
    // either one, and both cases leave mux null.
    std::unique_ptr<TLineControl> mux = waveIn ? waveIn->FindControl(controlkind::Mux) : nullptr;
    // The view keeps its index and name but has no inputs; the text output then says "no recording
    // inputs" and the JSON has -1 as the selected input.
    if (!mux) {
        return view;
    }
    const std::vector<TControlItem> items = mux->ItemNames();
    const std::vector<bool> states = mux->ItemStates();
    // Mux items and layout inputs are matched by position, so the layout must list at least as
    // many inputs, in the same order. The states are checked for length instead: an input beyond
    // their end counts as not selected.
    const std::vector<TMixerInput>& inputs = mixer.Handle()->Layout().Inputs;
    for (std::size_t i = 0; i < items.size(); ++i) {
        TInputView input{items[i].Name,
                         inputs[i].SourceName,
                         inputs[i].PortName,
                         i < states.size() && states[i],
                         {},
                         false};
        // The item's Param leads to the source line that carries its controls. waveIn cannot be
        // null here, because the mux came from it. Without a line the input shows no volume and is
        // not muted.
        if (TSource* line = waveIn->FindSource(items[i].Param)) {
            input.Volume = ValuesOf(*line, controlkind::Volume);
            const std::vector<std::uint32_t> mute = ValuesOf(*line, controlkind::Mute);
            // The first value decides for the whole input; no mute control means not muted.
            input.Mute = !mute.empty() && mute.front() != 0;
        }
        view.Inputs.push_back(std::move(input));
    }
    return view;
}

// "100 %" for the server's 65536.
QString Percent(std::uint32_t value) {
    // Values above 65536 are not cut off: 32768 gives 50 % and 98304 gives 150 %.
    return QStringLiteral("%1 %").arg(qRound(value * 100.0 / 65536.0));
}

void PrintText(const std::vector<TMixerView>& mixers) {
    for (const TMixerView& mixer : mixers) {
        // QString::arg fills both %1 places with the index, which serves as mixer number and
        // capture device number alike.
        PrintLine(
            QStringLiteral("Mixer %1: %2 (capture device %1)").arg(mixer.Index).arg(mixer.Name));
        if (mixer.Inputs.empty()) {
            PrintLine(QStringLiteral("  no recording inputs"));
        }
        for (std::size_t i = 0; i < mixer.Inputs.size(); ++i) {
            const TInputView& input = mixer.Inputs[i];
            QStringList volumes;
            for (const std::uint32_t value : input.Volume) {
                volumes << Percent(value);
            }
            QString where = input.Source;
            // The port is added after a colon only when there is one, so an input without a port
            // ends in no stray colon.
            if (!input.Port.isEmpty()) {
                where += u':' + input.Port;
            }
            // The four texts go into one arg call, so a percent sign and digit inside a device
            // name are not taken for a place marker. Two channels, the second at half volume, read
            // "volume 100 % / 50 %".
            PrintLine(QStringLiteral("  %1 %2: %3 [%4] volume %5%6")
                          .arg(input.Selected ? QStringLiteral("*") : QStringLiteral(" "))
                          .arg(i)
                          .arg(input.Name, where, volumes.join(QStringLiteral(" / ")),
                               input.Mute ? QStringLiteral(", muted") : QString()));
        }
    }
    PrintLine(QStringLiteral("* the input each capture device records from"));
}

QJsonDocument Json(const std::vector<TMixerView>& mixers) {
    QJsonArray list;
    for (const TMixerView& mixer : mixers) {
        QJsonArray inputs;
        // -1 stands for no selected input. Should several be marked, the last one is reported
        // here, while each input keeps its own flag.
        int selected = -1;
        for (std::size_t i = 0; i < mixer.Inputs.size(); ++i) {
            const TInputView& input = mixer.Inputs[i];
            QJsonArray volume;
            for (const std::uint32_t value : input.Volume) {
                volume.append(static_cast<qint64>(value));
            }
            if (input.Selected) {
                selected = static_cast<int>(i);
            }
            inputs.append(QJsonObject{{QStringLiteral("index"), static_cast<int>(i)},
                                      {QStringLiteral("name"), input.Name},
                                      {QStringLiteral("source"), input.Source},
                                      {QStringLiteral("port"), input.Port},
                                      {QStringLiteral("selected"), input.Selected},
                                      {QStringLiteral("volume"), volume},
                                      {QStringLiteral("mute"), input.Mute}});
        }
        list.append(QJsonObject{{QStringLiteral("index"), mixer.Index},
                                {QStringLiteral("name"), mixer.Name},
                                {QStringLiteral("selected"), selected},
                                {QStringLiteral("inputs"), inputs}});
    }
    // Volumes are given raw in the JSON, so the scale goes with them: 32768 against 65536 is half.
    return QJsonDocument(
        QJsonObject{{QStringLiteral("volumeMaximum"), 65536}, {QStringLiteral("mixers"), list}});
}

int Devices(ToolArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    args.Positional(0);
    TMixers mixers;
    // Checked before counting, so that a failed connection is reported as an error and not as an
    // empty list of mixers.
    if (!mixers.ConnectError().isEmpty()) {
        throw EError(mixers.ConnectError());
    }
    // All mixers are read before the first line is printed, so an exception while reading leaves
    // no partial output.
    std::vector<TMixerView> views;
    for (int i = 0; i < mixers.Count(); ++i) {
        views.push_back(ViewOf(mixers.Mixers(i)));
    }
    if (json) {
        PrintJson(Json(views));
    } else {
        PrintText(views);
    }
    return 0;
}

const RegisterToolCommand devices{
    {QStringLiteral("devices"), QStringLiteral("[--json]"),
     QStringLiteral("the mixers of the sound server with their inputs, the selected input and "
                    "the volumes"),
     Devices}};

}  // namespace

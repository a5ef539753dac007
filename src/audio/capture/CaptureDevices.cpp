/*
 * Numbers the sound server's sources and finds one by its number. The list is fetched anew on each
 * call, so a number may mean another device once the sources change.
 */
#include "audio/capture/CaptureDevices.h"

#include <algorithm>

namespace capturedevice {

std::vector<TPulseDevice> List(TPulseContext& context) {
    std::vector<TPulseDevice> devices = context.Sources();
    // The stable form keeps the server's order inside both groups, which the device numbers depend
    // on.
    std::stable_partition(devices.begin(), devices.end(),
                          [](const TPulseDevice& device) { return !device.Monitor; });
    return devices;
}

TPulseDevice Find(TPulseContext& context, int deviceId) {
    const std::vector<TPulseDevice> devices = List(context);
    if (deviceId < 0 || deviceId >= static_cast<int>(devices.size())) {
        pulse::Fail(QStringLiteral("Пристрій запису %1 недоступний").arg(deviceId),
                    PA_ERR_NOENTITY);
    }
    return devices[static_cast<std::size_t>(deviceId)];
}

}  // namespace capturedevice

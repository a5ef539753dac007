#pragma once

#include <QString>
#include <vector>

#include "platform/pulse/PulseContext.h"

namespace capturedevice {

// The capture devices of the server in device number order: its inputs (sources that are not
// a sink's monitor) in the server's order, then the monitors.
std::vector<TPulseDevice> List(TPulseContext& context);

// The source of device number `deviceId`; an error naming the device when there is none.
TPulseDevice Find(TPulseContext& context, int deviceId);

}  // namespace capturedevice

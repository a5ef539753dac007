#pragma once

#include <QString>

// The mixer's errors: the texts of the multimedia system's error codes 1 to 20, and how the sound
// server's errors are told in them.
namespace mixererror {

// The multimedia system's error codes that the server's errors are mapped onto.
enum TResult : int {
    NoError = 0,
    Error = 1,          // unspecified error
    BadDeviceId = 2,    // no such device, source or port
    NotEnabled = 3,     // the driver could not be set up (refused access, version, module)
    Allocated = 4,      // already in use (busy, exists)
    InvalHandle = 5,    // the connection is not in a usable state
    NoDriver = 6,       // no sound server (refused, gone, killed)
    NoMem = 7,          // out of resources
    NotSupported = 8,   // not supported or not implemented
    BadErrNum = 9,      // an error code the table does not know
    InvalFlag = 10,     // an invalid flag
    InvalParam = 11,    // an invalid parameter
    HandleBusy = 12,    // handle in use by another thread
    InvalidAlias = 13,  // alias not found
    BadDb = 14,         // registry corrupt
    KeyNotFound = 15,
    ReadError = 16,
    WriteError = 17,
    DeleteError = 18,
    ValNotFound = 19,
    NoDriverCb = 20,  // the driver did not call back: the server did not answer in time
};

// The text of a mixer result: the table's text for 1 to 20, "Неизвестная ошибка." for any other.
QString Text(int result);

// The mixer result that stands for a libpulse error code (PA_ERR_...).
int FromPulse(int pulseError);

// Raises EError with the text of result.
[[noreturn]] void Raise(int result);
// Raises EError with the text of the result that stands for the libpulse error.
[[noreturn]] void RaisePulse(int pulseError);

}  // namespace mixererror

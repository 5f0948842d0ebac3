#pragma once

#include "core/exceptions/plain_error.h"

namespace qev {

// A print that did not happen: the document could not be made, the printer is not listed, or the
// print service refused the job. The message is the reason as the print service or the document
// builder gave it.
class PrintError : public DeviceError {
public:
    using DeviceError::DeviceError;
};

} // namespace qev

#pragma once

#include "capture/driver_records.h"

// Bytes of the time stamp in front of the frame in a DriverPacketRecord.
constexpr uint32_t DRIVER_RECORD_HEADER_SIZE = offsetof(DriverPacketRecord, frame);

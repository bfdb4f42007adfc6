#pragma once

// The SMB name tables and their lookups. Each table ends in its terminator row, whose text
// answers every key that no earlier row has.

#include <cstddef>
#include <cstdint>

#include "protodec/names.h"

namespace protodec {

// Terminator 0xFF, empty text.
extern const ByteNameEntry SmbCommandNameTable[];
// Terminator 0xFF, "Not an SMB Format Command".
extern const ByteNameEntry SmbErrorClassTable[];
// A first row with code 0 and the empty text; terminator 0xFFFF ("Unknown", or empty for the
// hardware errors).
extern const WordNameEntry SmbDosErrorTable[];
extern const WordNameEntry SmbSrvErrorTable[];
extern const WordNameEntry SmbHrdErrorTable[];
// Sorted by status; terminator 0xFFFFFFFF, "UnKnown Error". kNtStatusNameRows rows before it.
extern const DwordNameEntry NtStatusNameTable[];
extern const size_t kNtStatusNameRows;
// Terminator 0, empty text.
extern const DwordNameEntry SmbCreateDispositionTable[];
extern const DwordNameEntry SmbImpersonationTable[];

const char* SmbCommandName(uint8_t command);
const char* SmbErrorClassName(uint8_t errorClass);
// The code's text in the table of its class 1, 2 or 3; nullptr for any other class.
const char* SmbErrorCodeName(uint8_t errorClass, uint16_t code);
const char* NtStatusName(uint32_t status);
// "Unknown" for a subcommand without a name.
const char* SmbTransaction2Name(uint16_t subcommand);
const char* SmbCreateDispositionName(uint32_t disposition);
const char* SmbImpersonationName(uint32_t level);

}  // namespace protodec

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "smb/smb_names.h"

namespace {

using namespace protodec;

template <typename Row, typename Key>
size_t rowsBefore(const Row* table, Key terminator) {
    size_t n = 0;
    while (table[n].key != terminator)
        ++n;
    return n;
}

TEST(SmbNameTables, HoldTheirRowsAndTerminators) {
    EXPECT_EQ(rowsBefore(SmbCommandNameTable, uint8_t{0xFF}), 65u);
    EXPECT_EQ(rowsBefore(SmbErrorClassTable, uint8_t{0xFF}), 4u);
    EXPECT_EQ(rowsBefore(SmbDosErrorTable, uint16_t{0xFFFF}), 49u);  // the code-0 row and 48
    EXPECT_EQ(rowsBefore(SmbSrvErrorTable, uint16_t{0xFFFF}), 27u);
    EXPECT_EQ(rowsBefore(SmbHrdErrorTable, uint16_t{0xFFFF}), 20u);
    struct Case {
        const char* got;
        const char* expected;
    };
    const Case cases[] = {
        {SmbCommandName(0xA2), "NT_CREATE_ANDX"},
        {SmbCommandName(0xD0), "SEND_SINGLE_BLOCK_MESSAGE"},
        {SmbCommandName(0x15), ""},
        {SmbErrorClassName(3), "Hardware Style Error"},
        {SmbErrorClassName(9), "Not an SMB Format Command"},
        {SmbErrorCodeName(1, 0x0042), "Don't Support Ipc"},
        {SmbErrorCodeName(1, 0), ""},
        {SmbErrorCodeName(2, 0x00FC), "Resume MPX Mode"},
        {SmbErrorCodeName(2, 0x1234), "Unknown"},
        {SmbErrorCodeName(3, 0x1234), ""},
        {SmbTransaction2Name(0x0011), "REPORT_DFS_INCONSISTENCY"},
        {SmbTransaction2Name(0x000F), "Unknown"},
        {SmbCreateDispositionName(5), "TRUNCATE_EXISTING"},
        {SmbCreateDispositionName(0), ""},
        {SmbImpersonationName(4), "SECURITY_DELEGATION"},
        {SmbImpersonationName(9), ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.got, c.expected);
    EXPECT_EQ(SmbErrorCodeName(4, 2), nullptr);
}

// The generated table against the NT status list: its runs of consecutive statuses, their
// first and last names, and the two names that keep a blank before their comma.
TEST(NtStatusNameTable, HoldsTheRunsOfTheStatusList) {
    ASSERT_EQ(kNtStatusNameRows, 513u);
    EXPECT_EQ(NtStatusNameTable[kNtStatusNameRows].key, 0xFFFFFFFFu);
    EXPECT_STREQ(NtStatusNameTable[kNtStatusNameRows].text, "UnKnown Error");
    struct Run {
        uint32_t first, last;
        const char* firstName;
        const char* lastName;
    };
    const Run runs[] = {
        {0x00000000, 0x00000000, "OK", "OK"},
        {0xC0000001, 0xC0000035, "UNSUCCESSFUL", "OBJECT_NAME_COLLISION"},
        {0xC0000037, 0xC000016E, "PORT_DISCONNECTED", "BIOS_FAILED_TO_CONNECT_INTERRUPT"},
        {0xC0000172, 0xC0000178, "PARTITION_FAILURE", "NO_MEDIA"},
        {0xC000017A, 0xC000019C, "NO_SUCH_MEMBER", "FS_DRIVER_REQUIRED"},
        {0xC0000202, 0xC0000249, "NO_USER_SESSION_KEY", "IMAGE_MP_UP_MISMATCH"},
        {0xC0000250, 0xC000025C, "INSUFFICIENT_LOGON_INFO", "PWD_HISTORY_CONFLICT"},
        {0xC000025E, 0xC0000270, "PLUGPLAY_NO_DEVICE", "WX86_FLOAT_STACK_CHECK"},
        {0xC0009898, 0xC0009898, "WOW_ASSERTION", "WOW_ASSERTION"},
    };
    size_t row = 0;
    for (const auto& run : runs) {
        EXPECT_STREQ(NtStatusNameTable[row].text, run.firstName);
        for (uint32_t status = run.first; status <= run.last; ++status, ++row) {
            ASSERT_LT(row, kNtStatusNameRows);
            ASSERT_EQ(NtStatusNameTable[row].key, status) << row;
            ASSERT_GT(std::strlen(NtStatusNameTable[row].text), 0u);
            EXPECT_STREQ(NtStatusName(status), NtStatusNameTable[row].text);
        }
        EXPECT_STREQ(NtStatusNameTable[row - 1].text, run.lastName);
    }
    EXPECT_EQ(row, kNtStatusNameRows);

    EXPECT_STREQ(NtStatusName(0xC0000022), "ACCESS_DENIED");
    EXPECT_STREQ(NtStatusName(0xC0000173), "INVALID_BLOCK_LENGTH ");
    EXPECT_STREQ(NtStatusName(0xC000020C), "CONNECTION_DISCONNECTED ");
    EXPECT_STREQ(NtStatusName(0xC0000221), "MAGE_CHECKSUM_MISMATCH");
    for (uint32_t missing : {0x00000001u, 0xC0000036u, 0xC000016Fu, 0xC0000201u, 0xC000025Du,
                             0xC0009897u, 0xFFFFFFFEu, 0xFFFFFFFFu})
        EXPECT_STREQ(NtStatusName(missing), "UnKnown Error") << std::hex << missing;
    // Only the two names of the list that stand before " ," end in a blank.
    int blanks = 0;
    for (size_t i = 0; i < kNtStatusNameRows; ++i)
        blanks += std::string(NtStatusNameTable[i].text).back() == ' ';
    EXPECT_EQ(blanks, 2);
}

}  // namespace

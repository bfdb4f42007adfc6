#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/settings/app_ports.h"
#include "settingsui/env_pages.h"
#include "sheet_fixture.h"

namespace {

using Names = std::vector<QString>;

class ApplicationPageTest : public SheetTest {
  protected:
    QTreeWidget* List() const { return Control<QTreeWidget>(CEnvAplication::IDC_APP_LIST); }

    Names Column(int column) const {
        Names texts;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            texts.push_back(List()->topLevelItem(i)->text(column));
        return texts;
    }

    bool Enabled(int control) const { return Control<QWidget>(control)->isEnabled(); }

    void Click(int control) const {
        QTest::mouseClick(Control<QPushButton>(control), Qt::LeftButton);
    }

    void TakeOutRow(int row) const {
        List()->setCurrentItem(List()->topLevelItem(row));
        Click(CEnvAplication::IDC_TAKE_OUT);
    }

    void Enter(const char* name, const char* first, const char* last, bool tcp, bool udp) const {
        Control<QLineEdit>(CEnvAplication::IDC_APP_NAME)->setText(name);
        Control<QLineEdit>(CEnvAplication::IDC_FIRST_PORT)->setText(first);
        Control<QLineEdit>(CEnvAplication::IDC_LAST_PORT)->setText(last);
        Control<QCheckBox>(CEnvAplication::IDC_TCP)->setChecked(tcp);
        Control<QCheckBox>(CEnvAplication::IDC_UDP)->setChecked(udp);
    }

    std::vector<char> FileBytes() const {
        std::ifstream file(AppFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
};

// Every column title shows whole, in the header's font, beside the sort mark.
TEST_F(ApplicationPageTest, ColumnTitlesShowWhole) {
    Open(2);
    QHeaderView* header = List()->header();
    for (int section = 0; section < header->count(); ++section) {
        const QString title = List()->headerItem()->text(section);
        SCOPED_TRACE(title.toStdString());
        QStyleOptionHeader option;
        option.initFrom(header);
        option.text = title;
        option.sortIndicator = QStyleOptionHeader::SortDown;
        option.rect = QRect(0, 0, header->sectionSize(section), header->height());
        const QRect label =
            header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
        EXPECT_GE(label.width(), header->fontMetrics().horizontalAdvance(title));
    }
}

TEST_F(ApplicationPageTest, DefaultTableSortedByPort) {
    Open(2);
    EXPECT_EQ(Column(0), (Names{"FTP", "TELNET", "SMTP", "DNS", "DHCP", "WWW", "POP3", "IDENT",
                                "NTP", "NetBIOS", "SNMP"}));
    EXPECT_EQ(Column(1)[0], "20-21");
    EXPECT_EQ(Column(2)[8], "*");
    EXPECT_EQ(Column(3)[8], "");
    EXPECT_EQ(List()->font().family(), "Liberation Mono");
    const int character = List()->fontMetrics().averageCharWidth() + 1;
    // Ten characters, or the title's width where that is more.
    EXPECT_EQ(List()->columnWidth(0),
              std::max(10 * character, List()->header()->sectionSizeHint(0)));
    EXPECT_EQ(List()->columnWidth(3), 5 * character);
    EXPECT_FALSE(Enabled(CEnvAplication::IDC_ADD));
    EXPECT_TRUE(Enabled(CEnvAplication::IDC_TAKE_OUT));
    SaveScreenshot("system_settings_application.png");

    List()->header()->sectionClicked(0);
    EXPECT_EQ(Column(0)[0], "DHCP");
    EXPECT_EQ(Column(0)[1], "DNS");
}

TEST_F(ApplicationPageTest, TakeOutAddAndTheirWarnings) {
    Open(2);
    TakeOutRow(8);
    EXPECT_EQ(List()->topLevelItemCount(), 10);
    EXPECT_TRUE(Enabled(CEnvAplication::IDC_ADD));
    EXPECT_EQ(Control<QLineEdit>(CEnvAplication::IDC_APP_NAME)->text(), "NTP");
    EXPECT_EQ(Control<QLineEdit>(CEnvAplication::IDC_FIRST_PORT)->text(), "123");
    EXPECT_FALSE(Control<QCheckBox>(CEnvAplication::IDC_UDP)->isChecked());

    Enter("WEB", "8080", "8080", true, false);
    Click(CEnvAplication::IDC_ADD);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Control<QLineEdit>(CEnvAplication::IDC_APP_NAME)->text(), "");
    EXPECT_TRUE(Control<QCheckBox>(CEnvAplication::IDC_UDP)->isChecked());
    EXPECT_EQ(Column(0).back(), "WEB");
    EXPECT_FALSE(Enabled(CEnvAplication::IDC_ADD));

    TakeOutRow(0);
    Enter("WEB", "8080", "8080", true, false);
    Click(CEnvAplication::IDC_ADD);
    Enter("NONE", "7", "", false, false);
    Click(CEnvAplication::IDC_ADD);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"Input data have already existed.", "Invalid data."}));
    EXPECT_EQ(Control<QLineEdit>(CEnvAplication::IDC_APP_NAME)->text(), "NONE");

    Enter("LOW", "90", "80", true, true);
    Click(CEnvAplication::IDC_ADD);
    EXPECT_TRUE(Column(1).end() != std::find(Column(1).begin(), Column(1).end(), "80-90"));
}

TEST_F(ApplicationPageTest, OkReplacesTheTableAndWritesTheFile) {
    Open(2);
    TakeOutRow(0);
    ASSERT_TRUE(sheet->PressOk());
    EXPECT_EQ(engine.AppPorts()[1].inUse, 0u);
    std::vector<char> bytes = FileBytes();
    ASSERT_EQ(bytes.size(), 480u);
    EXPECT_EQ(std::memcmp(bytes.data(), engine.AppPorts().data(), bytes.size()), 0);
}

TEST_F(ApplicationPageTest, DefaultsThenCancelKeepFileAndTable) {
    core::AppPortTable edited = engine.AppPorts();
    edited[0].inUse = 0;
    engine.SetAppPorts(edited);
    ASSERT_FALSE(core::WriteAppPortTable(settings.InstallDir, engine.AppPorts()));
    const std::vector<char> before = FileBytes();
    const core::AppPortTable table = engine.AppPorts();
    Open(2);
    EXPECT_EQ(List()->topLevelItemCount(), 10);
    Click(CEnvAplication::IDC_USE_DEFAULTS);
    EXPECT_EQ(List()->topLevelItemCount(), 11);
    sheet->PressCancel();
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(std::memcmp(&table, &engine.AppPorts(), sizeof table), 0);
}

}  // namespace

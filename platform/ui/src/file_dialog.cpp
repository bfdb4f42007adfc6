#include "ui/file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ui/code_page.h"

namespace ui {
namespace {

// A description that already shows its patterns keeps only its name; the patterns are added
// again from the pattern field, which is what Qt filters by.
QString DescriptionWithoutPatterns(QString description) {
    description = description.trimmed();
    if (description.endsWith(QLatin1Char(')'))) {
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0)
            description = description.left(open).trimmed();
    }
    return description;
}

QString QtPatterns(const QString& mfcPatterns) {
    QStringList patterns;
    for (const QString& pattern : mfcPatterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        patterns << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    return patterns.join(QLatin1Char(' '));
}

// Paths are file-system bytes, written with either separator.
QString PathFromRequest(const std::string& path) {
    QString text = QFile::decodeName(QByteArray::fromStdString(path));
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

}  // namespace

QString ExtensionOfNameFilter(const QString& nameFilter) {
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return {};
    const QString patterns = nameFilter.mid(open + 1, close - open - 1).trimmed();
    if (!patterns.startsWith(QLatin1String("*.")))
        return {};
    const QString extension = patterns.mid(2);
    for (QChar ch : extension) {
        if (ch == QLatin1Char('*') || ch == QLatin1Char('?') || ch == QLatin1Char('.') ||
            ch.isSpace())
            return {};
    }
    return extension;
}

QStringList QtNameFilters(const std::string& mfcFilter) {
    const QStringList parts = FromAnsi(mfcFilter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        const QString patterns = QtPatterns(parts[i + 1]);
        if (patterns.isEmpty())
            continue;
        filters << DescriptionWithoutPatterns(parts[i]) + QStringLiteral(" (") + patterns +
                       QLatin1Char(')');
    }
    return filters;
}

void PrepareFileDialog(QFileDialog& dialog, const win::FileDialogRequest& request) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (request.open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile
                                                 : QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    }
    if (!request.title.empty())
        dialog.setWindowTitle(FromAnsi(request.title));
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    const QString defaultSuffix = QString::fromStdString(request.defaultExtension);
    dialog.setDefaultSuffix(defaultSuffix);
    // A name typed without an extension takes the one of the file type the user chose, as the
    // format of a save often follows it; a type of several or any extensions keeps the default.
    if (!request.open && !defaultSuffix.isEmpty()) {
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog, defaultSuffix](const QString& filter) {
                const QString extension = ExtensionOfNameFilter(filter);
                dialog.setDefaultSuffix(extension.isEmpty() ? defaultSuffix : extension);
            });
    }

    if (!request.initialDirectory.empty())
        dialog.setDirectory(PathFromRequest(request.initialDirectory));
    if (!request.fileName.empty()) {
        const QFileInfo name(PathFromRequest(request.fileName));
        if (request.fileName.find_first_of("/\\") != std::string::npos)
            dialog.setDirectory(name.absolutePath());
        dialog.selectFile(name.fileName());
    }
}

}  // namespace ui

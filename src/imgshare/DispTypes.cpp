/*
 * Filters names by text search in a list framed with semicolons, which SetExt rebuilds whenever
 * Ext changes. The frame makes entries match whole, so *.jp does not let a .jpg file through.
 */
#include "imgshare/DispTypes.h"

#include "platform/shell/ShellTypes.h"

namespace imgshare
{

QString TDispTypes::LowerAZ(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return out;
}

void TDispTypes::SetExt(const QString &v)
{
    if (v == FExt)
        return;
    FExt = v;
    if (v.isEmpty()) {
        FPattern = QStringLiteral(";*.*;");
    } else {
        // *.BMP;*.jpg ends as ;*.bmp;*.jpg; and is lower-cased because Matches lowers the name
        // too.
        FPattern = LowerAZ(v);
        if (!FPattern.startsWith(u';'))
            FPattern.prepend(u';');
        if (!FPattern.endsWith(u';'))
            FPattern.append(u';');
    }
    Changed();
}

std::uint32_t TDispTypes::ContentFlags() const
{
    return (FFolders ? platform::SHCONTF_FOLDERS : 0) |
           (FNonFolders ? platform::SHCONTF_NONFOLDERS : 0) |
           (FHidden ? platform::SHCONTF_INCLUDEHIDDEN : 0);
}

bool TDispTypes::FilterActive() const
{
    return !FPattern.contains(QStringLiteral(";*.*;"));
}

bool TDispTypes::MatchesName(const QString &path) const
{
    // Without a slash lastIndexOf gives -1, so mid(0) takes the whole text.
    return FNameFilter.isEmpty() ||
           path.mid(path.lastIndexOf(u'/') + 1).contains(FNameFilter, Qt::CaseInsensitive);
}

bool TDispTypes::Matches(const QString &path) const
{
    if (!FilterActive())
        return true;
    // Host paths separate their components with "/" only.
    const QString name = LowerAZ(path.mid(path.lastIndexOf(u'/') + 1));
    if (FPattern.contains(u';' + name + u';'))
        return true;
    // The name a.tar.gz is looked up as ;*.gz; and a name without a dot as ;*; instead.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    return FPattern.contains(QStringLiteral(";*") + ext + u';');
}

} // namespace imgshare

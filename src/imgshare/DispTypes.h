#pragma once
// Which children a folder listing shows: folders, other items, hidden items, and
// an extension filter. `Ext` is a ";"-separated list whose entries are whole
// file names or "*" followed by an extension ("*.bmp"); "*" alone stands for
// names without an extension. A name filter (the browser's find field) keeps
// only the items, folders too, whose names contain its text, ignoring case.
// User-interface thread only; owned by TView.
#include "imgshare/OptionObject.h"

#include <QString>

namespace imgshare
{

class TDispTypes : public TOptionObject
{
public:
    bool Folders() const { return FFolders; }
    bool NonFolders() const { return FNonFolders; }
    bool Hidden() const { return FHidden; }
    const QString &Ext() const { return FExt; }
    // ";"-framed, lower-cased form of Ext that the filter tests against.
    const QString &Pattern() const { return FPattern; }

    void SetFolders(bool v) { SetFiring(FFolders, v); }
    void SetNonFolders(bool v) { SetFiring(FNonFolders, v); }
    void SetHidden(bool v) { SetFiring(FHidden, v); }
    // When different (compared exactly): stores it, rebuilds Pattern, fires.
    void SetExt(const QString &v);

    const QString &NameFilter() const { return FNameFilter; }
    // Does not fire: the panel reads its folder again keeping its pictures
    // (TCustomImgPanel::SetNameFilter).
    void SetNameFilter(const QString &text) { FNameFilter = text; }
    // Whether a name (the last component of a host path) holds the name filter.
    bool MatchesName(const QString &path) const;
    // The content flags of a folder listing (SHCONTF_*) for the three switches.
    std::uint32_t ContentFlags() const;
    // True when the pattern does not hold the entry "*.*".
    bool FilterActive() const;
    // Whether a host path passes the filter (always when it is not active).
    bool Matches(const QString &path) const;

    // `text` with only A-Z lower-cased.
    static QString LowerAZ(const QString &text);

private:
    bool FFolders = true;
    bool FNonFolders = true;
    bool FHidden = true;
    QString FExt = QStringLiteral("*.*");
    QString FPattern = QStringLiteral(";*.*;");
    QString FNameFilter;
};

} // namespace imgshare

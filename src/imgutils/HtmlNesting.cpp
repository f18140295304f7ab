#include "HtmlNesting.h"

#include <algorithm>
#include <span>
#include <vector>

namespace imgutils
{

namespace
{

using Names = std::span<const char *const>;

bool isOneOf(const QString &name, Names names)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const char *n) { return name == QLatin1String(n); });
}

constexpr const char *Lists[] = {"ul", "ol", "dl", "menu", "dir"};
constexpr const char *EmptyElements[] = {"img", "hr", "br", "meta"};
constexpr const char *RowParents[] = {"table", "thead", "tbody", "tfoot"};
constexpr const char *Sections[] = {"thead", "tbody", "tfoot", "caption"};
constexpr const char *Row[] = {"tr"};
constexpr const char *Items[] = {"tr", "td", "th", "li", "dt", "dd"};
constexpr const char *Table[] = {"table"};
constexpr const char *TermParents[] = {"dt", "dl"};
constexpr const char *DefinitionList[] = {"dl"};

bool isList(const QString &name)
{
    return isOneOf(name, Lists);
}

// The open elements a new element of this name must sit in; empty: any.
Names allowedParents(const QString &name)
{
    if (name == QLatin1String("td") || name == QLatin1String("th"))
        return Row;
    if (name == QLatin1String("tr"))
        return RowParents;
    if (isOneOf(name, Sections))
        return Table;
    if (name == QLatin1String("dd"))
        return TermParents;
    if (name == QLatin1String("dt"))
        return DefinitionList;
    return {};
}

// Reads tags as the rich-text parser does.
class TagReader
{
public:
    explicit TagReader(const QString &text) : FText(text) {}

    qsizetype Pos = 0;

    bool AtEnd() const { return Pos >= FText.size(); }
    bool Has(char c, qsizetype ahead = 0) const
    {
        return Pos + ahead < FText.size() && FText[Pos + ahead] == QLatin1Char(c);
    }
    void EatSpace()
    {
        while (!AtEnd() && FText[Pos].isSpace())
            ++Pos;
    }
    // A name or value: quoted (up to its closing quote, or the end), else up to
    // a space, '<', '>', '=' or "/>".
    QString Word()
    {
        const qsizetype start = Pos;
        if (Has('"') || Has('\'')) {
            const QChar quote = FText[Pos];
            const qsizetype close = FText.indexOf(quote, Pos + 1);
            Pos = close < 0 ? FText.size() : close + 1;
            return FText.mid(start + 1, Pos - start - 2);
        }
        while (!AtEnd()) {
            const QChar c = FText[Pos];
            if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('=') ||
                c.isSpace() || (c == QLatin1Char('/') && Has('>', 1)))
                break;
            ++Pos;
        }
        return FText.mid(start, Pos - start);
    }
    void Attributes()
    {
        while (!AtEnd()) {
            EatSpace();
            if (Has('>') || Has('/') || Word().isEmpty())
                break;
            EatSpace();
            if (Has('=')) {
                ++Pos;
                EatSpace();
                Word();
            }
        }
    }
    // Up to and past the next '>'; true when a '/' came first.
    bool Finish()
    {
        bool closed = false;
        while (!AtEnd() && !Has('>')) {
            closed = closed || Has('/');
            ++Pos;
        }
        Pos = std::min(Pos + 1, FText.size());
        return closed;
    }

private:
    const QString &FText;
};

class Nesting
{
public:
    explicit Nesting(const HtmlNestingLimits &limits) : FLimits(limits) {}

    // An opening tag of an element that can hold others: true when it is kept.
    // A tag left out changes nothing, as the parser never sees it.
    bool Open(const QString &name)
    {
        // Where the new element goes: a new paragraph or item ends the open
        // one, a cell, row or section ends what is open inside its container.
        // Without its container in sight it stays where it is (the parser
        // then builds the container around it).
        auto base = FOpen.end();
        if ((name == QLatin1String("p") || name == QLatin1String("li")) && !FOpen.empty() &&
            FOpen.back() == name)
            --base;
        const Names parents = allowedParents(name);
        if (!parents.empty()) {
            const auto container =
                std::find_if(std::make_reverse_iterator(base), FOpen.rend(),
                             [&](const QString &open) { return isOneOf(open, parents); });
            if (container != FOpen.rend())
                base = container.base();
        }
        const bool item = isOneOf(name, Items);
        const bool keep =
            (!item || FItems < FLimits.Items) && base - FOpen.begin() < FLimits.Elements &&
            (name != QLatin1String("table") ||
             std::count(FOpen.begin(), base, QLatin1String("table")) < FLimits.Tables) &&
            (!isList(name) || std::count_if(FOpen.begin(), base, isList) < FLimits.Lists);
        if (!keep)
            return false;
        FOpen.erase(base, FOpen.end());
        FOpen.push_back(name);
        FItems += item ? 1 : 0;
        return true;
    }

    // An image: true when it is kept.
    bool Image() { return FImages++ < FLimits.Images; }

    // A closing tag: true when it closes an open element (else the parser
    // would ignore it).
    bool Close(const QString &name)
    {
        const auto open = std::find(FOpen.rbegin(), FOpen.rend(), name);
        if (open == FOpen.rend())
            return false;
        FOpen.erase(std::prev(open.base()), FOpen.end());
        return true;
    }

private:
    HtmlNestingLimits FLimits;
    std::vector<QString> FOpen; // innermost last; never longer than the element limit
    int FItems = 0;
    int FImages = 0;
};

} // namespace

QString LimitHtmlNesting(const QString &html, const HtmlNestingLimits &limits)
{
    QString out;
    out.reserve(html.size());
    Nesting nesting(limits);
    TagReader tag(html);
    const QStringView text(html);
    while (!tag.AtEnd()) {
        const qsizetype lt = html.indexOf(QLatin1Char('<'), tag.Pos);
        if (lt < 0) {
            out.append(text.mid(tag.Pos));
            break;
        }
        out.append(text.mid(tag.Pos, lt - tag.Pos));
        tag.Pos = lt + 1;
        tag.EatSpace();
        bool keep = true;
        if (tag.Has('!')) { // a comment or a declaration
            const qsizetype end = tag.Has('-', 1) && tag.Has('-', 2)
                                      ? html.indexOf(QLatin1String("-->"), tag.Pos + 3)
                                      : html.indexOf(QLatin1Char('>'), tag.Pos);
            tag.Pos = end < 0 ? html.size() : html.indexOf(QLatin1Char('>'), end) + 1;
        } else if (tag.Has('/')) {
            ++tag.Pos;
            const QString name = tag.Word().toLower().trimmed();
            tag.Finish();
            keep = nesting.Close(name);
        } else {
            const QString name = tag.Word().toLower();
            if (!tag.AtEnd() && html[tag.Pos].isSpace())
                tag.Attributes();
            const bool closed = tag.Finish();
            // A tag without a name opens nothing, nor do the empty elements.
            if (name == QLatin1String("img"))
                keep = nesting.Image();
            else if (!name.isEmpty() && !closed && !isOneOf(name, EmptyElements))
                keep = nesting.Open(name);
        }
        if (keep)
            out.append(text.mid(lt, tag.Pos - lt));
        else
            out.append(QLatin1Char(' '));
    }
    return out;
}

} // namespace imgutils

#pragma once
// Bounds the nesting of elements in an HTML page before the page is parsed and
// laid out. The rich-text parser's work grows with the square of the nesting
// depth, and the layout measures every table cell more than once, so its work
// doubles with each level of nested tables: twenty unclosed <table> tags in a
// few hundred bytes would keep a thumbnail worker busy for seconds. Plain
// function; any thread.
#include <QString>

namespace imgutils
{

struct HtmlNestingLimits {
    int Elements; // open elements of any kind
    int Tables;   // open tables
    int Lists;    // open lists (ul, ol, dl, menu, dir)
    int Items;    // table rows and cells and list items in the whole page
    int Images;   // images in the whole page
};

// `html` with every opening tag that would go past a limit replaced by a blank
// (the text inside stays), and closing tags that close nothing replaced too.
// A table is laid out whole and a list numbers its items one by one, so rows,
// cells and items are counted over the page, as are images (each is placed on
// its line one by one).
// Tags are read the way the rich-text parser reads them: every '<' starts one,
// quoted names and attribute values may hold '>', and the tag runs to the next
// '>' after its attributes; a '/' there closes it at once. Open elements nest as
// that parser nests them, or deeper where it is more lenient: img, hr, br and
// meta open nothing, a p or li ends an open one of its kind just outside it,
// cells, rows and table sections end what is open inside their table, and a
// closing tag ends everything up to the innermost element of its name.
// Comments and declarations are copied unchanged.
QString LimitHtmlNesting(const QString &html, const HtmlNestingLimits &limits);

} // namespace imgutils

#pragma once
// The HTML renderer: a web page (.html, .htm) or an e-mail message (.eml)
// drawn as a picture. Plain function; safe on any thread (QTextDocument and
// painting on a QImage need no GUI thread). Nothing is fetched from the
// network: only regular local files serve as images and style sheets, and a
// resource that is refused draws as nothing. The work is bounded: only the
// start of a page is read, element nesting is limited, and each resource is
// looked up once per page.
#include <QImage>
#include <QString>

namespace imgutils
{

// Draws the page or message `fileName` into `bitmap`, which the caller has
// sized (its width is the page width); the page starts on a white background.
// E-mail messages show their HTML part, else their plain-text part. False when
// the file is no regular file, cannot be read, or a message has no readable
// body.
bool ExtractHtmlImage(const QString &fileName, QImage &bitmap);

} // namespace imgutils

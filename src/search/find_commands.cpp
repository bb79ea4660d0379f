// The Edit menu's search commands: they hand the selection to the Find window
// and let it search.

#include "main/form01_main.h"

#include "editor/Tmemopad.h"
#include "search/form05_myFind.h"

#include <QAction>

// Gives the selection up to its first line break, as a start for the search field: "ab\r\ncd"
// gives "ab". A selection that begins with a break gives an empty string, which ShowFindDialog
// ignores, so the field keeps its text.
QString TformMain::SearchSelection() const
{
    const QString selected = Memo1->selText();
    qsizetype end = selected.indexOf(QLatin1Char('\r'));
    const qsizetype feed = selected.indexOf(QLatin1Char('\n'));
    // Takes the earlier of the two breaks. Without a CR this is the LF's position, or -1 when
    // there is no break at all.
    if (end < 0 || (feed >= 0 && feed < end))
        end = feed;
    return end < 0 ? selected : selected.left(end);
}

void TformMain::Findtext1Click()
{
    if (formMyFind)
        formMyFind->ShowFindDialog(SearchSelection(), false);
}

void TformMain::Replace1Click()
{
    if (formMyFind)
        formMyFind->ShowFindDialog(SearchSelection(), true);
}

void TformMain::Findnext1Click()
{
    // Does nothing as long as there is no Find window.
    if (formMyFind)
        formMyFind->FindNext();
}

void TformMain::Findprevious1Click()
{
    if (formMyFind)
        formMyFind->FindPrevious();
}

void TformMain::connectSearchCommands()
{
    connect(Findtext1, &QAction::triggered, this, &TformMain::Findtext1Click);
    connect(Findnext1, &QAction::triggered, this, &TformMain::Findnext1Click);
    connect(Findprevious1, &QAction::triggered, this, &TformMain::Findprevious1Click);
    connect(Replace1, &QAction::triggered, this, &TformMain::Replace1Click);
    for (QAction *command : {Findtext1, Findnext1, Findprevious1, Replace1})
        command->setEnabled(true);
}

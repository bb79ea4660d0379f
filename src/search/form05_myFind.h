#pragma once
// The Find/Replace window: a floating tool window over the main window that
// lives for the whole run; closing it only hides it, so its options and its
// search text survive. The search itself is search_engine's.

#include "search/search_engine.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class NfoLineEdit;
class QPushButton;
class QTabBar;
class TformMain;

class TformMyFind : public QDialog {
    Q_OBJECT
public:
    explicit TformMyFind(TformMain *mainWindow);

    QTabBar *TabControl = nullptr;
    QCheckBox *closeOnSearch = nullptr;
    QCheckBox *startFromTop = nullptr;
    QCheckBox *loopSearch = nullptr;
    QCheckBox *matchCase = nullptr;
    NfoLineEdit *findTextField = nullptr;
    QPushButton *findButton = nullptr;
    NfoLineEdit *replaceField = nullptr;
    QPushButton *replaceButton = nullptr;
    QPushButton *replaceAllButton = nullptr;
    QCheckBox *searchUp = nullptr;
    QPushButton *hitCountButton = nullptr;
    QLabel *textNotFound = nullptr;
    QLabel *replaceLabel = nullptr;

    // Offered to the main window.
    void ShowFindDialog(const QString &initialText, bool replaceMode);
    void FindNext();
    void FindPrevious();
    bool SearchUsingDialogOptions(bool reportByMessage);
    bool RunSearch(bool reportByMessage, bool caseMatters, bool loop, bool fromTop, bool backward);
    void SetDialogMode(bool replaceMode);
    void setVisible(bool visible) override;

    // Handlers.
    void TabControlChange(int index);
    void findTextFieldChange();
    void findButtonClick();
    void hitCountButtonClick();
    void replaceButtonClick();
    void replaceAllButtonClick();
    void loopSearchClick();
    void startFromTopClick();
    void closeOnSearchClick();

    const QString &lastSearchText() const { return session.lastSearchText(); }
    int fullHeight = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyMode(bool replaceMode);
    void ensureSized();
    bool sized = false;
    void FormShow();
    void FormClose();
    void focusSearchField();
    void menuSearch(bool backward);
    // Replace and Replace all: refused while read-only (a box) or with
    // nothing to look for (the panel).
    bool replaceRefused(const QString &pattern);
    // The search field's text with the editor's line breaks.
    QString searchPattern() const;
    // The editor's whole text, kept until the editor changes, so that F3
    // does not copy a large document on every press.
    QStringView editorText();

    TformMain *main;
    SearchSession session;
    QString textCache;
    bool textCacheValid = false;
};

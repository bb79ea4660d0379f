<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>InterruptedSavePrompt</name>
    <message>
        <source>A save of this file was cut short on %1, so it may hold part of the new text and part of the old:
%2

A copy of the file from before that save was kept. Put it back now?

Yes puts the old text back, No keeps the file as it is and removes the copy, Cancel decides later.</source>
        <translation>Das Speichern dieser Datei wurde am %1 unterbrochen, daher kann sie teils den neuen und teils den alten Text enthalten:
%2

Eine Kopie der Datei von vor diesem Speichern wurde aufbewahrt. Jetzt zurückschreiben?

Ja schreibt den alten Text zurück, Nein behält die Datei, wie sie ist, und entfernt die Kopie, Abbrechen entscheidet später.</translation>
    </message>
    <message>
        <source>The old text could not be put back: %1
The copy is kept in %2.</source>
        <translation>Der alte Text konnte nicht zurückgeschrieben werden: %1
Die Kopie bleibt in %2 erhalten.</translation>
    </message>
</context>
<context>
    <name>DesktopIntegration</name>
    <message>
        <source>%1 file</source>
        <translation>%1-Datei</translation>
    </message>
</context>
<context>
    <name>DocumentFiles</name>
    <message>
        <source>The file is larger than %1 MB, the most this program opens.</source>
        <translation>Die Datei ist größer als %1 MB, mehr öffnet dieses Programm nicht.</translation>
    </message>
    <message>
        <source>The file is not valid UTF-8 text.</source>
        <translation>Die Datei ist kein gültiger UTF-8-Text.</translation>
    </message>
    <message>
        <source>The file has an odd number of bytes, so it is not UTF-16 text.</source>
        <translation>Die Datei hat eine ungerade Anzahl Bytes und ist daher kein UTF-16-Text.</translation>
    </message>
    <message>
        <source>The file is not valid text in code page %1.</source>
        <translation>Die Datei ist kein gültiger Text in der Codepage %1.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Dies ist keine normale Datei.</translation>
    </message>
    <message>
        <source>The file contains NUL characters, so it is not a text file.</source>
        <translation>Die Datei enthält NUL-Zeichen und ist daher keine Textdatei.</translation>
    </message>
    <message>
        <source>The file is read-only.</source>
        <translation>Die Datei ist schreibgeschützt.</translation>
    </message>
    <message>
        <source>The file name is not valid UTF-8, so this program cannot use the file by that name.</source>
        <translation>Der Dateiname ist kein gültiges UTF-8, daher kann dieses Programm die Datei unter diesem Namen nicht verwenden.</translation>
    </message>
    <message>
        <source>This file never ends: it passes on data as it comes, like a pipe.</source>
        <translation>Diese Datei endet nie: Sie gibt Daten weiter, sobald sie eintreffen, wie eine Pipe.</translation>
    </message>
    <message>
        <source>The file can only be written in place, and no copy of its old contents could be kept first: %1</source>
        <translation>Die Datei kann nur an Ort und Stelle geschrieben werden, und zuvor ließ sich keine Kopie ihres alten Inhalts anlegen: %1</translation>
    </message>
</context>
<context>
    <name>DocumentRecoveryText</name>
    <message>
        <source>Orvane ended without closing an untitled document that had unsaved changes. Its text was kept at %1.</source>
        <translation>Orvane wurde beendet, ohne ein unbenanntes Dokument mit ungespeicherten Änderungen zu schließen. Sein Text wurde am %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>Orvane ended without closing this file while it had unsaved changes:
%1
The changed text was kept at %2.</source>
        <translation>Orvane wurde beendet, ohne diese Datei mit ungespeicherten Änderungen zu schließen:
%1
Der geänderte Text wurde am %2 aufbewahrt.</translation>
    </message>
    <message>
        <source>The file has been changed on disk since then; the kept text is older than the file.</source>
        <translation>Die Datei wurde seitdem auf dem Datenträger geändert; der aufbewahrte Text ist älter als die Datei.</translation>
    </message>
    <message>
        <source>Recover the text?
Yes: recover it as an unsaved document.
No: discard it.
Cancel: keep it and ask again at the next start.</source>
        <translation>Den Text wiederherstellen?
Ja: als ungespeichertes Dokument wiederherstellen.
Nein: verwerfen.
Abbrechen: aufbewahren und beim nächsten Start wieder fragen.</translation>
    </message>
    <message>
        <source>Recover the changes? The file on disk stays as it is until you save.
Yes: recover them.
No: discard them.
Cancel: keep them and ask again when the file is opened next.</source>
        <translation>Die Änderungen wiederherstellen? Die Datei auf dem Datenträger bleibt, wie sie ist, bis Sie speichern.
Ja: wiederherstellen.
Nein: verwerfen.
Abbrechen: aufbewahren und beim nächsten Öffnen der Datei wieder fragen.</translation>
    </message>
</context>
<context>
    <name>ExportPng</name>
    <message>
        <source>Usage: orvane --export-png FILE OUT.png</source>
        <translation>Aufruf: orvane --export-png DATEI AUSGABE.png</translation>
    </message>
</context>
<context>
    <name>ImageExport</name>
    <message>
        <source>The document is too large to export as an image.</source>
        <translation>Das Dokument ist zu groß, um es als Bild zu exportieren.</translation>
    </message>
    <message>
        <source>It would be %1 x %2 pixels.</source>
        <translation>Es wäre %1 x %2 Pixel groß.</translation>
    </message>
    <message>
        <source>It would be more than %1 pixels high.</source>
        <translation>Es wäre mehr als %1 Pixel hoch.</translation>
    </message>
    <message>
        <source>It would be more than %1 pixels wide.</source>
        <translation>Es wäre mehr als %1 Pixel breit.</translation>
    </message>
    <message>
        <source>It has more than %1 characters.</source>
        <translation>Es hat mehr als %1 Zeichen.</translation>
    </message>
    <message>
        <source>Images are limited to %1 pixels in width and in height and to %2 million pixels in all.</source>
        <translation>Bilder sind auf %1 Pixel in Breite und Höhe und auf insgesamt %2 Millionen Pixel begrenzt.</translation>
    </message>
</context>
<context>
    <name>PadView</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>Wieder&amp;herstellen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>Einf&amp;ügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>PrnTheTxtBucket</name>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Encoding:</source>
        <translation>Kodierung:</translation>
    </message>
</context>
<context>
    <name>SauceRecord</name>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>Zeichen</translation>
    </message>
    <message>
        <source>Bitmap</source>
        <translation>Bitmap</translation>
    </message>
    <message>
        <source>Vector</source>
        <translation>Vektor</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Binary text</source>
        <translation>Binärtext</translation>
    </message>
    <message>
        <source>XBin</source>
        <translation>XBin</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>Archiv</translation>
    </message>
    <message>
        <source>Executable</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Unknown (%1)</source>
        <translation>Unbekannt (%1)</translation>
    </message>
</context>
<context>
    <name>ShellLinks</name>
    <message>
        <source>This is not a Windows shortcut.</source>
        <translation>Dies ist keine Windows-Verknüpfung.</translation>
    </message>
    <message>
        <source>The shortcut is damaged: it claims more data than the file holds.</source>
        <translation>Die Verknüpfung ist beschädigt: Sie gibt mehr Daten an, als die Datei enthält.</translation>
    </message>
    <message>
        <source>The shortcut points to %1, a Windows location that does not exist on this system.</source>
        <translation>Die Verknüpfung zeigt auf %1, einen Windows-Ort, den es auf diesem System nicht gibt.</translation>
    </message>
    <message>
        <source>The shortcut names no file.</source>
        <translation>Die Verknüpfung nennt keine Datei.</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>Die Datei existiert nicht.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Dies ist keine normale Datei.</translation>
    </message>
    <message>
        <source>The file is larger than %1 KB, which no shortcut is.</source>
        <translation>Die Datei ist größer als %1 KB, so groß ist keine Verknüpfung.</translation>
    </message>
    <message>
        <source>This file never ends: it passes on data as it comes, like a pipe.</source>
        <translation>Diese Datei endet nie: Sie gibt Daten weiter, sobald sie eintreffen, wie eine Pipe.</translation>
    </message>
</context>
<context>
    <name>TformAbout</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>The ASCII fonts are built from the VGA console fonts (u_vga16, © 2000, 2001 Dmitry Bolkhovityanov).</source>
        <translation>Die ASCII-Schriften sind aus den VGA-Konsolenschriften erstellt (u_vga16, © 2000, 2001 Dmitry Bolkhovityanov).</translation>
    </message>
    <message>
        <source>Programmed by %1</source>
        <translation>Programmierung: %1</translation>
    </message>
    <message>
        <source>The Orvane developers</source>
        <translation>Die Orvane-Entwickler</translation>
    </message>
    <message>
        <source>© %1 %2</source>
        <translation>© %1 %2</translation>
    </message>
    <message>
        <source>Donate through %1</source>
        <translation>Spenden über %1</translation>
    </message>
    <message>
        <source>Orvane feedback</source>
        <translation>Rückmeldung zu Orvane</translation>
    </message>
</context>
<context>
    <name>TformAddExtension</name>
    <message>
        <source>File association</source>
        <translation>Dateizuordnung</translation>
    </message>
    <message>
        <source>Extension:</source>
        <translation>Dateiendung:</translation>
    </message>
    <message>
        <source>Type the extension to associate with Orvane</source>
        <translation>Geben Sie die Dateiendung ein, die Orvane zugeordnet werden soll</translation>
    </message>
    <message>
        <source>Use NFO (ASCII) font</source>
        <translation>NFO-Schrift (ASCII) verwenden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>TformFileInfo</name>
    <message>
        <source>SAUCE</source>
        <translation>SAUCE</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Autor:</translation>
    </message>
    <message>
        <source>Group:</source>
        <translation>Gruppe:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>Data type:</source>
        <translation>Datentyp:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Font name:</source>
        <translation>Schriftname:</translation>
    </message>
    <message>
        <source>iCE colours:</source>
        <translation>iCE-Farben:</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>File information</source>
        <translation>Dateiinformationen</translation>
    </message>
    <message>
        <source>%1 Kb (%2 byte)</source>
        <translation>%1 KB (%2 Byte)</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>Pfad:</translation>
    </message>
    <message>
        <source>Size: </source>
        <translation>Größe: </translation>
    </message>
    <message>
        <source>Created:</source>
        <translation>Erstellt:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TformGoto</name>
    <message>
        <source>Go to line</source>
        <translation>Gehe zu Zeile</translation>
    </message>
    <message>
        <source>Line number</source>
        <translation>Zeilennummer</translation>
    </message>
    <message>
        <source>Type the line number you want to find in the text</source>
        <translation>Geben Sie die Nummer der Zeile ein, die Sie im Text suchen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TformMain</name>
    <message>
        <source>System: %1</source>
        <translation>System: %1</translation>
    </message>
    <message>
        <source>What happened, and what did you expect?</source>
        <translation>Was ist geschehen, und was haben Sie erwartet?</translation>
    </message>
    <message>
        <source>The art is too large to be shown rendered (%1 x %2 pixels); it is shown as text.</source>
        <translation>Die Grafik ist zu groß, um gerendert gezeigt zu werden (%1 x %2 Pixel); sie wird als Text gezeigt.</translation>
    </message>
    <message>
        <source>&amp;ANSI Art</source>
        <translation>&amp;ANSI-Grafik</translation>
    </message>
    <message>
        <source>Text file (*.txt)|*.txt|nfo file (*.nfo)|*.nfo|diz file (*.diz)|*.diz|All files (*.*)|*.*</source>
        <translation>Textdatei (*.txt)|*.txt|NFO-Datei (*.nfo)|*.nfo|DIZ-Datei (*.diz)|*.diz|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>All text files (*.nfo, *.diz, *.txt)|*.nfo; *.diz; *.txt|Info files (*.nfo, *.diz)|*.nfo; *.diz|Text files (*.txt)|*.txt|All files (*.*)|*.*</source>
        <translation>Alle Textdateien (*.nfo, *.diz, *.txt)|*.nfo; *.diz; *.txt|Infodateien (*.nfo, *.diz)|*.nfo; *.diz|Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>This link could not be opened:</source>
        <translation>Dieser Link konnte nicht geöffnet werden:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>New &amp;Window</source>
        <translation>Neues &amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Öffnen...</translation>
    </message>
    <message>
        <source>&amp;Reopen</source>
        <translation>&amp;Wieder öffnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;Delete Line</source>
        <translation>Zeile &amp;löschen</translation>
    </message>
    <message>
        <source>C&amp;hange Case</source>
        <translation>&amp;Groß-/Kleinschreibung</translation>
    </message>
    <message>
        <source>&amp;UPPERCASE</source>
        <translation>&amp;GROSSBUCHSTABEN</translation>
    </message>
    <message>
        <source>&amp;lowercase</source>
        <translation>&amp;kleinbuchstaben</translation>
    </message>
    <message>
        <source>&amp;Sentence case.</source>
        <translation>&amp;Satzanfang groß.</translation>
    </message>
    <message>
        <source>&amp;Title Case</source>
        <translation>&amp;Jedes Wort Groß</translation>
    </message>
    <message>
        <source>&amp;iNVERT cASE</source>
        <translation>sCHREIBUNG &amp;uMKEHREN</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Alles &amp;markieren</translation>
    </message>
    <message>
        <source>Insert Time/Date</source>
        <translation>Uhrzeit/Datum einfügen</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>&amp;Suchen...</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <source>Find &amp;Previous</source>
        <translation>&amp;Vorheriges suchen</translation>
    </message>
    <message>
        <source>&amp;Replace...</source>
        <translation>Erse&amp;tzen...</translation>
    </message>
    <message>
        <source>&amp;Go To...</source>
        <translation>Gehe &amp;zu...</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Always On Top</source>
        <translation>&amp;Immer im Vordergrund</translation>
    </message>
    <message>
        <source>&amp;Word Wrap</source>
        <translation>&amp;Zeilenumbruch</translation>
    </message>
    <message>
        <source>Allow &amp;Changes To Text</source>
        <translation>Ä&amp;nderungen am Text erlauben</translation>
    </message>
    <message>
        <source>&amp;Enable Alpha Blending</source>
        <translation>&amp;Transparenz aktivieren</translation>
    </message>
    <message>
        <source>A&amp;uto Window Width</source>
        <translation>A&amp;utomatische Fensterbreite</translation>
    </message>
    <message>
        <source>&amp;Font Selection</source>
        <translation>&amp;Schriftauswahl</translation>
    </message>
    <message>
        <source>Always use &amp;NFO font (ASCII)</source>
        <translation>Immer &amp;NFO-Schrift verwenden (ASCII)</translation>
    </message>
    <message>
        <source>Always use &amp;text font</source>
        <translation>Immer &amp;Textschrift verwenden</translation>
    </message>
    <message>
        <source>Determine by extension, default to n&amp;fo</source>
        <translation>Nach Dateiendung, sonst n&amp;fo</translation>
    </message>
    <message>
        <source>Determine by extension, default to t&amp;xt</source>
        <translation>Nach Dateiendung, sonst t&amp;xt</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>&amp;Optionen...</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>&amp;Statusleiste</translation>
    </message>
    <message>
        <source>Status Bar &amp;Items</source>
        <translation>&amp;Elemente der Statusleiste</translation>
    </message>
    <message>
        <source>&amp;Caret Position</source>
        <translation>&amp;Cursorposition</translation>
    </message>
    <message>
        <source>Selection &amp;Length</source>
        <translation>Auswahl&amp;länge</translation>
    </message>
    <message>
        <source>&amp;Read Only Indicator</source>
        <translation>&amp;Schreibschutzanzeige</translation>
    </message>
    <message>
        <source>&amp;Overwrite Indicator</source>
        <translation>Ü&amp;berschreibanzeige</translation>
    </message>
    <message>
        <source>&amp;Unicode Indicator</source>
        <translation>&amp;Unicode-Anzeige</translation>
    </message>
    <message>
        <source>File &amp;Size</source>
        <translation>Datei&amp;größe</translation>
    </message>
    <message>
        <source>File &amp;Path</source>
        <translation>Datei&amp;pfad</translation>
    </message>
    <message>
        <source>_Backspace</source>
        <translation>_Rücktaste</translation>
    </message>
    <message>
        <source>_NewLine</source>
        <translation>_Neue Zeile</translation>
    </message>
    <message>
        <source>_Tab</source>
        <translation>_Tabulator</translation>
    </message>
    <message>
        <source>_new line2</source>
        <translation>_neue Zeile2</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Readme...</source>
        <translation>&amp;Liesmich...</translation>
    </message>
    <message>
        <source>Report &amp;Bug</source>
        <translation>&amp;Fehler melden</translation>
    </message>
    <message>
        <source>&amp;Localization information</source>
        <translation>Informationen zur Lo&amp;kalisierung</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Ü&amp;ber...</translation>
    </message>
    <message>
        <source>READ ONLY</source>
        <translation>SCHREIBGESCHÜTZT</translation>
    </message>
    <message>
        <source>OVERWRITE</source>
        <translation>ÜBERSCHREIBEN</translation>
    </message>
    <message>
        <source>Orvane.ENG</source>
        <extracomment>The language file&apos;s own name: &quot;Orvane.&quot; followed by its language code.</extracomment>
        <translation>orvane.DEU</translation>
    </message>
    <message>
        <source>The default language of Orvane is English, you are using a localized version.</source>
        <translation>Die Standardsprache von Orvane ist Englisch, Sie verwenden eine übersetzte Fassung.</translation>
    </message>
    <message>
        <source>Localization file:</source>
        <translation>Sprachdatei:</translation>
    </message>
    <message>
        <source>Localized by: </source>
        <extracomment>Followed by the translator&apos;s name in a language file.</extracomment>
        <translation>Übersetzt von: Orvane-Team</translation>
    </message>
    <message>
        <source>You can change language from Settings/Options/Language</source>
        <translation>Die Sprache können Sie unter Einstellungen/Optionen/Sprache ändern</translation>
    </message>
    <message>
        <source>Failed to read INI file. The file is being used by another process.</source>
        <translation>Die INI-Datei konnte nicht gelesen werden. Die Datei wird von einem anderen Prozess verwendet.</translation>
    </message>
    <message>
        <source>The text contains unicode characters that will be lost if saved with the selected encoding. You can change encoding in the Save As dialogue. \n\nAre you sure you want to continue?</source>
        <translation>Der Text enthält Unicode-Zeichen, die beim Speichern mit der gewählten Kodierung verloren gehen. Sie können die Kodierung im Dialog „Speichern unter“ ändern. \n\nMöchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>Could not open file: </source>
        <translation>Datei konnte nicht geöffnet werden: </translation>
    </message>
    <message>
        <source>Save changes to text?</source>
        <translation>Änderungen am Text speichern?</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>Kein Drucker gefunden</translation>
    </message>
    <message>
        <source>No default printer found, try to print anyway?</source>
        <translation>Kein Standarddrucker gefunden, trotzdem drucken?</translation>
    </message>
    <message>
        <source>Click to open link\n</source>
        <translation>Klicken, um den Link zu öffnen\n</translation>
    </message>
    <message>
        <source>Double click to open link\n</source>
        <translation>Doppelklicken, um den Link zu öffnen\n</translation>
    </message>
    <message>
        <source>CTRL + click to open link\n</source>
        <translation>STRG + Klick, um den Link zu öffnen\n</translation>
    </message>
    <message>
        <source>Click to compose e-mail\n</source>
        <translation>Klicken, um eine E-Mail zu schreiben\n</translation>
    </message>
    <message>
        <source>Double click to compose e-mail\n</source>
        <translation>Doppelklicken, um eine E-Mail zu schreiben\n</translation>
    </message>
    <message>
        <source>CTRL + click to compose e-mail\n</source>
        <translation>STRG + Klick, um eine E-Mail zu schreiben\n</translation>
    </message>
    <message>
        <source>Ln: </source>
        <translation>Z: </translation>
    </message>
    <message>
        <source>, Col: </source>
        <translation>, Sp: </translation>
    </message>
    <message>
        <source>You have selected to not allow changes to the text. This can be turned off under the Settings menu.</source>
        <translation>Sie haben gewählt, keine Änderungen am Text zu erlauben. Dies können Sie im Menü Einstellungen abschalten.</translation>
    </message>
    <message>
        <source>Auto width: max width can not be blank</source>
        <translation>Automatische Breite: Die maximale Breite darf nicht leer sein</translation>
    </message>
    <message>
        <source>Auto width: min width can not be blank</source>
        <translation>Automatische Breite: Die minimale Breite darf nicht leer sein</translation>
    </message>
    <message>
        <source>Auto width: padding can not be blank (use 0 for no padding)</source>
        <translation>Automatische Breite: Der Rand darf nicht leer sein (0 für keinen Rand)</translation>
    </message>
    <message>
        <source>Auto width: only integer values allowed.</source>
        <translation>Automatische Breite: Nur ganze Zahlen sind erlaubt.</translation>
    </message>
    <message>
        <source>Auto width: max width can not be smaller than min width.</source>
        <translation>Automatische Breite: Die maximale Breite darf nicht kleiner als die minimale Breite sein.</translation>
    </message>
    <message>
        <source>Tab size must be a positive integer. Default is 8.</source>
        <translation>Die Tabulatorweite muss eine positive ganze Zahl sein. Standard ist 8.</translation>
    </message>
    <message>
        <source>Failed to write to INI file, make sure the file is not write protected. Do you want store program settings to the registry instead?</source>
        <translation>In die INI-Datei konnte nicht geschrieben werden, prüfen Sie, ob die Datei schreibgeschützt ist. Möchten Sie die Programmeinstellungen stattdessen in der Registry speichern?</translation>
    </message>
    <message>
        <source>is not a valid integer value.</source>
        <translation>ist keine gültige ganze Zahl.</translation>
    </message>
    <message>
        <source>Text: </source>
        <translation>Text: </translation>
    </message>
    <message>
        <source>Occurences in text: </source>
        <translation>Vorkommen im Text: </translation>
    </message>
    <message>
        <source>Case sensitive</source>
        <translation>Groß-/Kleinschreibung beachten</translation>
    </message>
    <message>
        <source>Replaced </source>
        <translation>Ersetzt: </translation>
    </message>
    <message>
        <source> occurrences in the text.</source>
        <translation> Vorkommen im Text.</translation>
    </message>
    <message>
        <source>Text not found: </source>
        <translation>Text nicht gefunden: </translation>
    </message>
    <message>
        <source>The application must be restarted for some of the settings to take effect</source>
        <translation>Das Programm muss neu gestartet werden, damit einige der Einstellungen wirksam werden</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>Sel: </source>
        <translation>Ausw: </translation>
    </message>
    <message>
        <source>There was an error writing the registry key. This could be because your user account doesn&apos;t have the required administrator rights to write to the Windows registry.</source>
        <translation>Beim Schreiben des Registry-Schlüssels ist ein Fehler aufgetreten. Möglicherweise fehlen Ihrem Benutzerkonto die nötigen Administratorrechte, um in die Windows-Registry zu schreiben.</translation>
    </message>
    <message>
        <source>Failed to set the program language.</source>
        <translation>Die Programmsprache konnte nicht eingestellt werden.</translation>
    </message>
    <message>
        <source>Failed to locate the language file:</source>
        <translation>Die Sprachdatei wurde nicht gefunden:</translation>
    </message>
    <message>
        <source>Try reinstalling the program and make sure you add the languages you want to use.</source>
        <translation>Installieren Sie das Programm erneut und wählen Sie dabei die Sprachen aus, die Sie verwenden möchten.</translation>
    </message>
    <message>
        <source>Alpha blend value is set so low that the window will be almost invisible, are you sure you want to continue?</source>
        <translation>Der Transparenzwert ist so niedrig, dass das Fenster fast unsichtbar wird. Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>You have selected to not allow anything to be written to the registry, change this setting in the Options dialog, press OK and try again.</source>
        <translation>Sie haben gewählt, nichts in die Registry schreiben zu lassen. Ändern Sie diese Einstellung im Dialog Optionen, klicken Sie auf OK und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Are you sure you want to disable all write access to the windows registry?\n\nOrvane will not be able to:\n - Change application language from the Options dialog\n - Integrate into shell\n - Associate files\n - Make Orvane searchable from the start menu without a shortcut\n</source>
        <translation>Möchten Sie wirklich jeden Schreibzugriff auf die Windows-Registry abschalten?\n\nOrvane kann dann nicht mehr:\n - die Programmsprache im Dialog Optionen ändern\n - sich in die Shell einbinden\n - Dateien zuordnen\n - Orvane ohne Verknüpfung im Startmenü auffindbar machen\n</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>ANSI</source>
        <translation>ANSI</translation>
    </message>
    <message>
        <source>UTF-8 (Default Unicode)</source>
        <translation>UTF-8 (Standard-Unicode)</translation>
    </message>
    <message>
        <source>UTF-16 (Little Endian)</source>
        <translation>UTF-16 (Little Endian)</translation>
    </message>
    <message>
        <source>UTF-16 (Big Endian)</source>
        <translation>UTF-16 (Big Endian)</translation>
    </message>
    <message>
        <source>Orvane bug report</source>
        <translation>Orvane-Fehlerbericht</translation>
    </message>
    <message>
        <source>File &amp;Information...</source>
        <translation>Datei&amp;informationen...</translation>
    </message>
    <message>
        <source>The font is too tall for the page: not one line fits on it. Nothing was printed.</source>
        <translation>Die Schrift ist zu hoch für die Seite: Keine einzige Zeile passt darauf. Es wurde nichts gedruckt.</translation>
    </message>
    <message>
        <source>The file %1 could not be written. Nothing was printed.</source>
        <translation>Die Datei %1 konnte nicht geschrieben werden. Es wurde nichts gedruckt.</translation>
    </message>
    <message>
        <source>The printer %1 did not accept the print job.</source>
        <translation>Der Drucker %1 hat den Druckauftrag nicht angenommen.</translation>
    </message>
    <message>
        <source>The file %1 could not be written completely.</source>
        <translation>Die Datei %1 konnte nicht vollständig geschrieben werden.</translation>
    </message>
    <message>
        <source>The print job on the printer %1 failed.</source>
        <translation>Der Druckauftrag auf dem Drucker %1 ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The document is empty: there is nothing to export as an image.</source>
        <translation>Das Dokument ist leer: Es gibt nichts, was als Bild exportiert werden könnte.</translation>
    </message>
    <message>
        <source>Export as Image</source>
        <translation>Als Bild exportieren</translation>
    </message>
    <message>
        <source>PNG image (*.png)</source>
        <translation>PNG-Bild (*.png)</translation>
    </message>
    <message>
        <source>The image could not be saved as &quot;%1&quot;.
%2</source>
        <translation>Das Bild konnte nicht als „%1“ gespeichert werden.
%2</translation>
    </message>
    <message>
        <source>E&amp;xport as Image...</source>
        <translation>Als Bild e&amp;xportieren...</translation>
    </message>
</context>
<context>
    <name>TformMyFind</name>
    <message>
        <source>Find text</source>
        <translation>Text suchen</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Type the text you want to find here</source>
        <translation>Geben Sie hier den zu suchenden Text ein</translation>
    </message>
    <message>
        <source>Click to search or press enter</source>
        <translation>Klicken Sie, um zu suchen, oder drücken Sie die Eingabetaste</translation>
    </message>
    <message>
        <source>Replace with:</source>
        <translation>Ersetzen durch:</translation>
    </message>
    <message>
        <source>Type the text you want to replace with here</source>
        <translation>Geben Sie hier den Ersatztext ein</translation>
    </message>
    <message>
        <source>Click to find and replace the match with the text typed to the left</source>
        <translation>Klicken Sie, um den Treffer zu suchen und durch den links eingegebenen Text zu ersetzen</translation>
    </message>
    <message>
        <source>Replace all</source>
        <translation>Alle ersetzen</translation>
    </message>
    <message>
        <source>Replace all instances in the text with the text typed to the left of the Replace button. There is no undo on this operation.</source>
        <translation>Ersetzt alle Vorkommen im Text durch den links neben der Schaltfläche Ersetzen eingegebenen Text. Dieser Vorgang kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Count search hits</source>
        <translation>Treffer zählen</translation>
    </message>
    <message>
        <source>Counts the number of occurences of the search string in the text</source>
        <translation>Zählt, wie oft der Suchbegriff im Text vorkommt</translation>
    </message>
    <message>
        <source>Close dialog on Find</source>
        <translation>Dialog beim Finden schließen</translation>
    </message>
    <message>
        <source>Will close the dialog if a match is found (use F3 to find next match)</source>
        <translation>Schließt den Dialog, wenn ein Treffer gefunden wird (mit F3 zum nächsten Treffer)</translation>
    </message>
    <message>
        <source>Always start new search from the top</source>
        <translation>Neue Suche immer oben beginnen</translation>
    </message>
    <message>
        <source>Always starts searching from the top for a new word</source>
        <translation>Sucht ein neues Wort immer vom Anfang des Textes an</translation>
    </message>
    <message>
        <source>Loop search</source>
        <translation>Suche fortsetzen</translation>
    </message>
    <message>
        <source>Will continue searching from the top of the text when the bottom is reached</source>
        <translation>Sucht am Anfang des Textes weiter, wenn das Ende erreicht ist</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>Groß-/Kleinschreibung beachten</translation>
    </message>
    <message>
        <source>Only finds the text if the casing matches</source>
        <translation>Findet den Text nur bei gleicher Groß-/Kleinschreibung</translation>
    </message>
    <message>
        <source>Search up</source>
        <translation>Aufwärts suchen</translation>
    </message>
    <message>
        <source>Reverse search direction</source>
        <translation>Suchrichtung umkehren</translation>
    </message>
    <message>
        <source>Text not found</source>
        <translation>Text nicht gefunden</translation>
    </message>
</context>
<context>
    <name>TformOptions</name>
    <message>
        <source>An extension cannot contain &quot;/&quot;: it separates the folders of a path, so no file name has it.</source>
        <translation>Eine Endung kann kein „/“ enthalten: Es trennt die Ordner eines Pfades, daher hat es kein Dateiname.</translation>
    </message>
    <message>
        <source>This extension is too long: a file name holds at most 255 bytes, so no file can have it.</source>
        <translation>Diese Endung ist zu lang: Ein Dateiname fasst höchstens 255 Bytes, daher kann keine Datei sie haben.</translation>
    </message>
    <message>
        <source>An extension cannot contain control characters such as tabs.</source>
        <translation>Eine Endung kann keine Steuerzeichen wie Tabulatoren enthalten.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Fonts and colors</source>
        <translation>Schriften und Farben</translation>
    </message>
    <message>
        <source>Click to change</source>
        <translation>Zum Ändern klicken</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Use default</source>
        <translation>Standard verwenden</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>Text color</source>
        <translation>Textfarbe</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source> NFO files </source>
        <translation> NFO-Dateien </translation>
    </message>
    <message>
        <source>Click to set a new font for NFO files (built in fonts: ASCII, ASCII EGA, VIDUD OVU)</source>
        <translation>Klicken, um eine neue Schrift für NFO-Dateien festzulegen (eingebaute Schriften: ASCII, ASCII EGA, VIDUD OVU)</translation>
    </message>
    <message>
        <source>Click to use Orvane&apos;s default font for NFO files</source>
        <translation>Klicken, um die Standardschrift von Orvane für NFO-Dateien zu verwenden</translation>
    </message>
    <message>
        <source> TXT files </source>
        <translation> TXT-Dateien </translation>
    </message>
    <message>
        <source>Click to set a new font for text files</source>
        <translation>Klicken, um eine neue Schrift für Textdateien festzulegen</translation>
    </message>
    <message>
        <source>Click to use Orvane&apos;s default font for text files</source>
        <translation>Klicken, um die Standardschrift von Orvane für Textdateien zu verwenden</translation>
    </message>
    <message>
        <source> Font selection </source>
        <translation> Schriftauswahl </translation>
    </message>
    <message>
        <source>Always use NFO font (ASCII)</source>
        <translation>Immer NFO-Schrift verwenden (ASCII)</translation>
    </message>
    <message>
        <source>Always use text font</source>
        <translation>Immer Textschrift verwenden</translation>
    </message>
    <message>
        <source>Determine by extension, default to nfo</source>
        <translation>Nach Dateiendung, sonst nfo</translation>
    </message>
    <message>
        <source>Determine by extension, default to txt</source>
        <translation>Nach Dateiendung, sonst txt</translation>
    </message>
    <message>
        <source>Select how Orvane should choose which font to use, will also affect suggested extension upon save</source>
        <translation>Wählen Sie, wie Orvane die Schrift bestimmt; dies beeinflusst auch die beim Speichern vorgeschlagene Dateiendung</translation>
    </message>
    <message>
        <source>Misc</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source> Misc </source>
        <translation> Sonstiges </translation>
    </message>
    <message>
        <source>Close program on ESC key</source>
        <translation>Programm mit ESC beenden</translation>
    </message>
    <message>
        <source>If checked, the program can be shut down by pressing ESC</source>
        <translation>Wenn aktiviert, kann das Programm mit der ESC-Taste beendet werden</translation>
    </message>
    <message>
        <source>Ask to save unsaved documents</source>
        <translation>Nachfragen, ob ungespeicherte Dokumente gespeichert werden sollen</translation>
    </message>
    <message>
        <source>Whether the program should ask to save unsaved changes to a text when closing it</source>
        <translation>Ob das Programm beim Schließen fragen soll, ob ungespeicherte Änderungen am Text gespeichert werden sollen</translation>
    </message>
    <message>
        <source>Copy selected text to clipboard</source>
        <translation>Markierten Text in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>When selecting with the mouse the text will automatically be copied to the clipboard on mouse up</source>
        <translation>Beim Markieren mit der Maus wird der Text beim Loslassen der Maustaste automatisch in die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>Save window size and position on exit</source>
        <translation>Fenstergröße und -position beim Beenden speichern</translation>
    </message>
    <message>
        <source>Size and position is saved and restored the next time Orvane is opened</source>
        <translation>Größe und Position werden gespeichert und beim nächsten Start von Orvane wiederhergestellt</translation>
    </message>
    <message>
        <source>Needs a compositing window manager; has no effect under Wayland.</source>
        <translation>Benötigt einen Compositing-Fenstermanager; unter Wayland ohne Wirkung.</translation>
    </message>
    <message>
        <source>Alpha blend</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Enable alpha blend to make the entire Orvane window transparent</source>
        <translation>Transparenz einschalten, um das ganze Orvane-Fenster durchscheinend zu machen</translation>
    </message>
    <message>
        <source>Set the amount of opacity to use when alpha blending is enabled</source>
        <translation>Legt die Deckkraft fest, die bei eingeschalteter Transparenz verwendet wird</translation>
    </message>
    <message>
        <source> Recent files </source>
        <translation> Zuletzt geöffnete Dateien </translation>
    </message>
    <message>
        <source>Select how many recently opened files that should be displayed under the File menu.</source>
        <translation>Wählen Sie, wie viele zuletzt geöffnete Dateien im Menü Datei angezeigt werden sollen.</translation>
    </message>
    <message>
        <source>Size of list</source>
        <translation>Länge der Liste</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Clears the list of recent opened files</source>
        <translation>Leert die Liste der zuletzt geöffneten Dateien</translation>
    </message>
    <message>
        <source>Show full path</source>
        <translation>Vollständigen Pfad anzeigen</translation>
    </message>
    <message>
        <source>Whether to show the full path or just the filename in the recent files list</source>
        <translation>Ob in der Liste der zuletzt geöffneten Dateien der vollständige Pfad oder nur der Dateiname angezeigt wird</translation>
    </message>
    <message>
        <source> Auto width </source>
        <translation> Automatische Breite </translation>
    </message>
    <message>
        <source>Enter the maximum window width set when using Auto width</source>
        <translation>Geben Sie die maximale Fensterbreite für die automatische Breite ein</translation>
    </message>
    <message>
        <source>Enter the minimum window width set when using Auto width</source>
        <translation>Geben Sie die minimale Fensterbreite für die automatische Breite ein</translation>
    </message>
    <message>
        <source>Enter the padding added to the window width calculated by Auto width</source>
        <translation>Geben Sie den Rand ein, der zur berechneten automatischen Fensterbreite hinzukommt</translation>
    </message>
    <message>
        <source>Max window width</source>
        <translation>Maximale Fensterbreite</translation>
    </message>
    <message>
        <source>Min window width</source>
        <translation>Minimale Fensterbreite</translation>
    </message>
    <message>
        <source>Padding</source>
        <translation>Rand</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source> Tabs </source>
        <translation> Tabulatoren </translation>
    </message>
    <message>
        <source>Enter tab size (default: 8)</source>
        <translation>Geben Sie die Tabulatorweite ein (Standard: 8)</translation>
    </message>
    <message>
        <source>Tab size:</source>
        <translation>Tabulatorweite:</translation>
    </message>
    <message>
        <source>Always use standard size on NFO files</source>
        <translation>Bei NFO-Dateien immer die Standardweite verwenden</translation>
    </message>
    <message>
        <source>Some NFO files assume tab size to be default 8, this setting makes sure these files are displayed correctly</source>
        <translation>Manche NFO-Dateien setzen die Standard-Tabulatorweite 8 voraus; diese Einstellung sorgt dafür, dass sie richtig angezeigt werden</translation>
    </message>
    <message>
        <source> Text encoding </source>
        <translation> Textkodierung </translation>
    </message>
    <message>
        <source>Select the encoding that will be used by default when saving (unless the current file has specified an encoding)</source>
        <translation>Wählen Sie die Kodierung, die beim Speichern standardmäßig verwendet wird (sofern die aktuelle Datei keine eigene Kodierung hat)</translation>
    </message>
    <message>
        <source>Default encoding for Save dialog:</source>
        <translation>Standardkodierung im Speichern-Dialog:</translation>
    </message>
    <message>
        <source>Load NFO files with western latin encoding</source>
        <translation>NFO-Dateien mit westeuropäischer Kodierung laden</translation>
    </message>
    <message>
        <source>When loading a NFO/DIZ file and not explicitly specifying an encoding in the open dialog, western latin is used instead of the system default encoding</source>
        <translation>Wird beim Laden einer NFO/DIZ-Datei im Öffnen-Dialog keine Kodierung angegeben, wird Westeuropäisch statt der Standardkodierung des Systems verwendet</translation>
    </message>
    <message>
        <source> Settings </source>
        <translation> Einstellungen </translation>
    </message>
    <message>
        <source>Save to registry</source>
        <translation>In der Registry speichern</translation>
    </message>
    <message>
        <source>Save application settings to the Windows registry, slightly faster than using an INI file.</source>
        <translation>Programmeinstellungen in der Windows-Registry speichern, etwas schneller als eine INI-Datei.</translation>
    </message>
    <message>
        <source>Save to INI</source>
        <translation>In INI-Datei speichern</translation>
    </message>
    <message>
        <source>Save application settings to an INI file placed in the application directory.</source>
        <translation>Programmeinstellungen in einer INI-Datei im Programmverzeichnis speichern.</translation>
    </message>
    <message>
        <source>Do not allow anything to be written to the registry</source>
        <translation>Nichts in die Registry schreiben lassen</translation>
    </message>
    <message>
        <source>Will limit the access to the windows registry to be read only. Use this if you want to ensure Orvane to be 100% portable.</source>
        <translation>Beschränkt den Zugriff auf die Windows-Registry auf Lesen. Verwenden Sie dies, wenn Orvane zu 100 % portabel bleiben soll.</translation>
    </message>
    <message>
        <source>URL and e-mail follow</source>
        <translation>Links und E-Mail-Adressen</translation>
    </message>
    <message>
        <source> URLs </source>
        <translation> Links </translation>
    </message>
    <message>
        <source>No URL follow</source>
        <translation>Links nicht folgen</translation>
    </message>
    <message>
        <source>Open browser on single click</source>
        <translation>Browser mit einfachem Klick öffnen</translation>
    </message>
    <message>
        <source>Open browser on double click</source>
        <translation>Browser mit Doppelklick öffnen</translation>
    </message>
    <message>
        <source>Open browser on CTRL + click</source>
        <translation>Browser mit STRG + Klick öffnen</translation>
    </message>
    <message>
        <source>Select how to handle URLs in the text</source>
        <translation>Wählen Sie, wie mit Links im Text umgegangen wird</translation>
    </message>
    <message>
        <source> E-mails </source>
        <translation> E-Mails </translation>
    </message>
    <message>
        <source>No e-mail follow</source>
        <translation>E-Mail-Adressen nicht folgen</translation>
    </message>
    <message>
        <source>Open e-mail client on single click</source>
        <translation>E-Mail-Programm mit einfachem Klick öffnen</translation>
    </message>
    <message>
        <source>Open e-mail client on double click</source>
        <translation>E-Mail-Programm mit Doppelklick öffnen</translation>
    </message>
    <message>
        <source>Open e-mail client on CTRL + click</source>
        <translation>E-Mail-Programm mit STRG + Klick öffnen</translation>
    </message>
    <message>
        <source>Select how to handle e-mail addresses in the text</source>
        <translation>Wählen Sie, wie mit E-Mail-Adressen im Text umgegangen wird</translation>
    </message>
    <message>
        <source>Shell</source>
        <translation>Desktop-Einbindung</translation>
    </message>
    <message>
        <source>Extension</source>
        <translation>Dateiendung</translation>
    </message>
    <message>
        <source>Use NFO font</source>
        <translation>NFO-Schrift verwenden</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add a new extension to associate with Orvane</source>
        <translation>Eine neue Dateiendung hinzufügen, die Orvane zugeordnet wird</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Edit or delete selected extension</source>
        <translation>Die gewählte Dateiendung bearbeiten oder löschen</translation>
    </message>
    <message>
        <source>Add &quot;Edit with Orvane&quot; to all filetypes&apos; context menus</source>
        <translation>„Mit Orvane bearbeiten“ zum Kontextmenü aller Dateitypen hinzufügen</translation>
    </message>
    <message>
        <source>Allows you to right click on any filetype in Windows and choose &quot;Edit with Orvane&quot; to instantly view the file in Orvane.</source>
        <translation>Damit können Sie jede Datei mit der rechten Maustaste anklicken und „Mit Orvane bearbeiten“ wählen, um sie sofort in Orvane anzuzeigen.</translation>
    </message>
    <message>
        <source>Add TXT file to Explorer&apos;s New menu</source>
        <translation>TXT-Datei zum Menü Neu des Explorers hinzufügen</translation>
    </message>
    <message>
        <source>When checked, you can create a TXT file by right clicking in Windows Explorer and select New/TXT file from the context menu</source>
        <translation>Wenn aktiviert, können Sie im Windows Explorer mit der rechten Maustaste über Neu/TXT-Datei eine TXT-Datei anlegen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Orvane chooses language automatically</source>
        <translation>Orvane wählt die Sprache automatisch</translation>
    </message>
    <message>
        <source>Orvane will choose GUI language based on your Windows country settings</source>
        <translation>Orvane wählt die Sprache der Oberfläche nach Ihren Ländereinstellungen</translation>
    </message>
    <message>
        <source>Let me select</source>
        <translation>Selbst auswählen</translation>
    </message>
    <message>
        <source>Select the language you want to use in the list below</source>
        <translation>Wählen Sie in der Liste unten die gewünschte Sprache</translation>
    </message>
    <message>
        <source>GUI Languages</source>
        <translation>Sprachen der Oberfläche</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Tab size must be a number from %1 to %2. Default is 8.</source>
        <translation>Die Tabulatorweite muss eine Zahl von %1 bis %2 sein. Standard ist 8.</translation>
    </message>
    <message>
        <source>The settings could not be moved to the INI file. They stay in the registry.</source>
        <translation>Die Einstellungen konnten nicht in die INI-Datei verschoben werden. Sie bleiben in der Registry.</translation>
    </message>
    <message>
        <source>The settings could not be moved to the registry. They stay in the INI file.</source>
        <translation>Die Einstellungen konnten nicht in die Registry verschoben werden. Sie bleiben in der INI-Datei.</translation>
    </message>
    <message>
        <source>, bold</source>
        <translation>, fett</translation>
    </message>
    <message>
        <source>, italic</source>
        <translation>, kursiv</translation>
    </message>
</context>
<context>
    <name>TformReadMe</name>
    <message>
        <source>Readme</source>
        <translation>Liesmich</translation>
    </message>
    <message>
        <source>readme file not found</source>
        <translation>Liesmich-Datei nicht gefunden</translation>
    </message>
</context>
</TS>

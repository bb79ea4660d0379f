#pragma once
// The program's registrations with the shell: file associations, the
// "Edit with Orvane" verb on every file type, the "New" menu entry and App
// Paths. Each operation writes its keys into the hive through the registry
// layer and carries the same registration out on the desktop
// (shell/desktop_integration.h); it reports true only when both worked.
// While registry writes are denied every change returns false and touches
// neither. The Options dialog shows RegistryWriteErrorText after a false.
//
// An extension is given without its dot; programPath is the program's full
// path, programFolder its folder with the trailing separator.

#include <QString>

// Keys the operations use, below HKEY_CLASSES_ROOT unless said otherwise.
extern const char kProgId[];            // "Orvane"
extern const char kEditWithVerbKey[];   // "\*\shell\Edit with Orvane"
extern const char kViewWithVerbKey[];   // the verb of earlier versions
extern const char kAppPathsKey[];       // below HKEY_LOCAL_MACHINE

// The extension opens with the program; its previous type is kept in
// "Orvane_backup" (never overwritten by a second association).
bool AssociateExtension(const QString &extension, const QString &programPath);
// Gives the extension its previous type back ("txtfile" without one); an
// extension that points to another type is left alone. False when the
// extension has no key.
bool UnassociateExtension(const QString &extension);
// The extension points to this very program (a copy elsewhere does not count).
bool IsExtensionAssociated(const QString &extension, const QString &programPath);

bool AddShellNewEntry(const QString &extension);
bool RemoveShellNewEntry(const QString &extension);
bool HasShellNewEntry(const QString &extension);

// The context-menu verb: adding removes the verb of earlier versions; removing
// takes both, failing only when neither could be deleted.
bool AddEditWithVerb(const QString &programPath);
bool RemoveEditWithVerb();
// The verb is there, or the one of earlier versions still is.
bool HasEditWithVerb();

// App Paths: the program can be started by name.
bool WriteAppPaths(const QString &programPath, const QString &programFolder);
// Its undo; nothing in the program's own flows calls it.
bool RemoveAppPaths();

// The shell steps of the set-up after a version change: the old verb goes,
// the New-menu entry for txt is renewed while txt is associated and
// shellNewTxtFile is on, App Paths is written. Results are ignored.
void RunShellInitialSetup(const QString &programPath, const QString &programFolder, bool shellNewTxtFile);

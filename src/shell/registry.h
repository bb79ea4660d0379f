#pragma once
// The guarded registry layer: every registry read, write and deletion of the
// program goes through these functions. They never throw and report success
// as a bool. The hive itself is a file (see platform/registry_hive.h).

#include <QString>

#include "platform/registry_hive.h"

#include <functional>
#include <memory>

enum class RegRoot { CurrentUser, ClassesRoot, LocalMachine };

bool RegWriteString(const QString &valueName, const QString &data, const QString &keyPath, RegRoot root);
bool RegReadString(const QString &keyPath, const QString &valueName, RegRoot root, QString &result);
bool RegValueMatches(const QString &keyPath, const QString &valueName, RegRoot root, const QString &expected);
bool RegDeleteKeyTree(const QString &keyPath, RegRoot root);
bool RegDeleteValue(const QString &keyPath, const QString &valueName, RegRoot root);
// Whether the key exists: what opening it without creating it would tell.
bool RegKeyExists(const QString &keyPath, RegRoot root);

// The message a caller shows after a registry change reported false.
QString RegistryWriteErrorText();

// The write guard: while it answers true, the three changing operations
// return false without touching the hive. The settings install it.
void SetRegistryWriteGuard(std::function<bool()> writesDenied);
bool RegistryWritesDenied();

// While the returned batch lives, the changes go to the hive as one write
// (RegistryHive::Batch); nullptr, and nothing opened, while writes are denied.
std::unique_ptr<RegistryHive::Batch> RegBatchChanges();

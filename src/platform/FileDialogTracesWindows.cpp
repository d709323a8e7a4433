/*
 * Takes a snapshot of the file dialogs' registry key when constructed and restores it when
 * destroyed, so the object must outlive the dialog. The snapshot holds the key's values and which
 * keys of the chain existed. Restoring clears the dialog key, writes the saved values back if the
 * key was there before, then removes the parents that are new and empty.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "platform/FileDialogTraces.h"

// Qt opens its settings in the registry, where QSettings::setPath does not reach, so the
// dialogs' key is read before a dialog and put back as it was afterwards. Of the keys above it
// only those the dialog created go, and only while empty: every Qt program shares QtProject.
namespace {

// Ordered from parent to child; the destructor's upward walk and the indexes of Saved::existed
// rely on it.
const wchar_t* const kKeyChain[] = {L"Software\\QtProject",
                                    L"Software\\QtProject\\OrganizationDefaults",
                                    L"Software\\QtProject\\OrganizationDefaults\\FileDialog"};
constexpr int kDialogKey = 2;

struct RegistryValue {
  std::wstring name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

bool keyExists(const wchar_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// A key that cannot be opened gives an empty list, the same as a key without values.
std::vector<RegistryValue> valuesOf(const wchar_t* path) {
  std::vector<RegistryValue> values;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
  DWORD longestName = 0;
  DWORD longestData = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                   &longestData, nullptr, nullptr);
  for (DWORD index = 0;; ++index) {
    RegistryValue value;
    // The longest name is reported without its terminating null, which the enumeration needs room
    // for.
    std::vector<wchar_t> name(longestName + 1);
    DWORD nameLength = longestName + 1;
    value.data.resize(longestData);
    DWORD dataLength = longestData;
    if (RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &value.type, value.data.data(),
                      &dataLength) != ERROR_SUCCESS) {
      break;
    }
    // Both lengths now hold the actual sizes, the name's without its null, so the spare room is
    // cut off.
    value.name.assign(name.data(), nameLength);
    value.data.resize(dataLength);
    values.push_back(std::move(value));
  }
  RegCloseKey(key);
  return values;
}

// Deletes the key when it holds neither values nor keys.
void deleteIfEmpty(const wchar_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  DWORD subkeys = 0;
  DWORD values = 0;
  const bool read = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                     &values, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  // Closed before the deletion, so that no handle of this function keeps the deleted key alive.
  RegCloseKey(key);
  if (read && subkeys == 0 && values == 0) RegDeleteKeyW(HKEY_CURRENT_USER, path);
}

}  // namespace

struct FileDialogTraces::Saved {
  // One flag for each entry of kKeyChain; the two sizes must change together.
  bool existed[3] = {};
  std::vector<RegistryValue> dialogValues;
};

FileDialogTraces::FileDialogTraces() : saved_(std::make_unique<Saved>()) {
  for (int level = 0; level <= kDialogKey; ++level)
    saved_->existed[level] = keyExists(kKeyChain[level]);
  saved_->dialogValues = valuesOf(kKeyChain[kDialogKey]);
}

FileDialogTraces::~FileDialogTraces() {
  // The key is cleared first, since writing the saved values back would leave any the dialog
  // added.
  RegDeleteTreeW(HKEY_CURRENT_USER, kKeyChain[kDialogKey]);
  RegDeleteKeyW(HKEY_CURRENT_USER, kKeyChain[kDialogKey]);
  if (saved_->existed[kDialogKey]) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKeyChain[kDialogKey], 0, nullptr, 0, KEY_WRITE, nullptr,
                        &key, nullptr) == ERROR_SUCCESS) {
      for (const RegistryValue& value : saved_->dialogValues) {
        RegSetValueExW(key, value.name.c_str(), 0, value.type, value.data.data(),
                       static_cast<DWORD>(value.data.size()));
      }
      RegCloseKey(key);
    }
  }
  // Goes from child to parent, because a parent is empty only once its child is gone. If only
  // QtProject existed before, OrganizationDefaults is removed when empty and QtProject stays.
  for (int level = kDialogKey - 1; level >= 0; --level) {
    if (!saved_->existed[level]) deleteIfEmpty(kKeyChain[level]);
  }
}

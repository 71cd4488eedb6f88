// The common dialogs: file open and save and the colour chooser, answered by the script; the folder
// chooser is the shell's.
#pragma once

#include "mfc/afx_window.h"
#include "win/file_dialogs.h"  // the folder chooser

#define OFN_READONLY 0x1u
#define OFN_OVERWRITEPROMPT 0x2u
#define OFN_HIDEREADONLY 0x4u
#define OFN_NOCHANGEDIR 0x8u
#define OFN_ALLOWMULTISELECT 0x200u
#define OFN_PATHMUSTEXIST 0x800u
#define OFN_FILEMUSTEXIST 0x1000u
#define OFN_EXPLORER 0x80000u
#define CC_RGBINIT 0x1u
#define CC_FULLOPEN 0x2u
#define CC_ANYCOLOR 0x100u

// Open or save: takes "@file PATH" or "@file cancel" from the script.
class CFileDialog {
 public:
  CFileDialog(BOOL open, LPCWSTR defaultExt = nullptr, LPCWSTR fileName = nullptr, DWORD flags = 0,
              LPCWSTR filter = nullptr, CWnd* parent = nullptr);
  std::intptr_t DoModal();
  CString GetPathName() const { return path_; }
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  struct {
    DWORD Flags = 0;
    LPCWSTR lpstrTitle = nullptr;
    LPCWSTR lpstrInitialDir = nullptr;
  } m_ofn;

 private:
  BOOL open_;
  CString default_ext_;
  CString path_;
  CString filter_;
};

// The standard colour chooser: takes "@colour R G B" or "@colour cancel".
class CColorDialog {
 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr) : colour_(initial) {}
  std::intptr_t DoModal();
  COLORREF GetColor() const { return colour_; }

 private:
  COLORREF colour_;
};

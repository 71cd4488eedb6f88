// The stand-in spreadsheet's automation objects, made by its class objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win/com_base.h"

namespace office {

struct Book;

// What one running application holds.
struct App_State {
  std::wstring prog_id;
  std::vector<std::shared_ptr<Book>> books;
  bool visible = false;
  bool user_control = false;
};

// A new application object with one reference.
IDispatch* Make_Application(const std::wstring& prog_id);
// Writes every workbook of the application where the user finds it and notes each path in the transcript.
bool Show_Books(App_State& app, std::wstring& error);
void Arm_Refusal(int nth);
std::shared_ptr<const Book> Newest_Book();

}  // namespace office

#pragma once
// The class library's short message boxes: ShowMessage captioned with the
// application title, the MessageDlg kinds with the dialog type's caption.

#include <string>

void ShowMessage(const std::string& Text);
void ErrorMessageDlg(const std::string& Text);
void InformationMessageDlg(const std::string& Text);
// Yes or No; true for Yes.
bool ConfirmMessageDlg(const std::string& Text);

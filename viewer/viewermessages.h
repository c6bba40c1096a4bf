#pragma once
// The viewer's message boxes, in the class library's shapes: ShowMessage
// captioned with the application title, MessageDlg with the dialog type's caption.

#include <string>

void ShowMessage(const std::string& Text);
void ErrorMessageDlg(const std::string& Text);
void InformationMessageDlg(const std::string& Text);
// Yes or No; true for Yes.
bool ConfirmMessageDlg(const std::string& Text);

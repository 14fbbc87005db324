// The forms of text at a terminal, over the host's locale.
#include "host/terminal.h"

#include "host/methods.h"

namespace {

// The host layer's own state: the locale does not change while the program
// runs, so it is asked once a run.
TextForm Form = TextForm::kUtf8;
bool FormTaken = false;

}  // namespace

void TakeTerminalForm() {
  Form = Host().localeIsUtf8() ? TextForm::kUtf8 : TextForm::kLocale;
  FormTaken = true;
}

TextForm TerminalForm() {
  if (!FormTaken) TakeTerminalForm();
  return Form;
}

TextMap MapOfForm(TextForm form, CodePage page) {
  if (form != TextForm::kLocale) return TextMapOf(form, page);
  Shown high[128];  // each lacking until the locale says otherwise
  Host().encodeInLocale(UpperHalfOf(page), high, 128);
  return TextMapOf(form, page, high);
}

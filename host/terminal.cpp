// The forms of text at a terminal, over the host's locale.
#include "host/terminal.h"

#include "host/methods.h"
#include "text/unicode.h"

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

std::string TextInLocale(std::string_view text, bool lineEnds) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t end = lead == '\n' ? 1 : lead == '\r' && text.substr(i, 2) == "\r\n" ? 2 : 0;
    if (lineEnds && end > 0) {
      out.append(text.substr(i, end));
      i += end;
      continue;
    }
    std::size_t length = Utf8SequenceLength(text.substr(i));
    if (length <= 1) {
      out += length == 1 && !IsControlByte(lead) ? static_cast<char>(lead) : '?';
      ++i;
      continue;
    }
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += length;
    Shown shown;
    if (code >= 0xA0 && code < 0x10000) {
      const char16_t unit = static_cast<char16_t>(code);
      Host().encodeInLocale(&unit, &shown, 1);
    }
    if (shown.length == 0) {
      out += '?';
    } else {
      out.append(shown.bytes, shown.length);
    }
  }
  return out;
}

TextMap MapOfForm(TextForm form, CodePage page) {
  if (form != TextForm::kLocale) return TextMapOf(form, page);
  Shown high[128];  // each lacking until the locale says otherwise
  Host().encodeInLocale(UpperHalfOf(page), high, 128);
  return TextMapOf(form, page, high);
}

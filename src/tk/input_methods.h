#pragma once
// X input methods (composed and dead keys, input-method editors) only where text is typed.
//
// With input methods on, Tk gives every X window an input context the first time it sees
// an event there, which costs more than drawing a themed widget: a panel of buttons would
// spend most of its creation time on contexts no key ever reaches. Input methods are
// therefore on only while a text field (a Tk entry, text or spinbox, themed or not) holds
// the keyboard focus; such a field gets its context and the input focus on it as before.

namespace korvelt::tk {

// Called once after Tk starts.
void limit_input_methods_to_text_fields();

// Whether input methods are on now.
bool input_methods_on();

}  // namespace korvelt::tk

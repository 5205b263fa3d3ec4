#pragma once
// Template types of the grouped, variable-size and ring lists, the circular
// menu, the client's scroll view and the virtual scroll views.
void RegisterScrollListTwoComponents();

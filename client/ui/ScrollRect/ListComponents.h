#pragma once
// Template types of the scroll lists (fields as panel templates carry them).
void RegisterScrollListComponents();

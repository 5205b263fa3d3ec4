#pragma once
// The model drag and creature controllers in the component registry, with the fields scenes set on them.
void RegisterMapSceneComponents();

/*
 * Starts one coroutine that waits, then activates whichever of the two objects is set.
 */
#include "client/script/Common/LazyMain.h"

void LazyMain::Start() { StartCoroutine(ActivateLater()); }

engine::Routine LazyMain::ActivateLater() {
    co_await engine::WaitForSeconds{2.0f};
    if (skillObj) skillObj->SetActive(true);
    if (gameManager) gameManager->SetActive(true);
}

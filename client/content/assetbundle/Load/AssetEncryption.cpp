#include "client/content/assetbundle/Load/AssetEncryption.h"

#include "client/content/utilities/DESHelper.h"

namespace KrelGame::AssetBundleModule {

std::string AssetEncryption::GetDecryptString(std::string_view encryptContent) const {
    return Utilities::DESHelper::Decryptor(encryptContent, DESEncryptorKey, DESEncryptorIV);
}

std::vector<uint8_t> AssetEncryption::GetDecryptBytes(std::span<const uint8_t> bytes) const {
    return Utilities::DESHelper::Decryptor(bytes, DESEncryptorKey, DESEncryptorIV);
}

}  // namespace KrelGame::AssetBundleModule

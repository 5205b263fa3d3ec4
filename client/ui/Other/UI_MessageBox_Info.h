#pragma once
// One message box request, kept whole so that a pushed box comes back with
// its own texts and callbacks.
#include <functional>
#include <string>

struct UI_MessageBox_Info {
    using Callback = std::function<void()>;

    std::string TitleText;    // empty: the default title
    std::string ContentText;  // identifies unique requests
    Callback OkFunc;
    Callback CancelFunc;
    Callback CloseFunc;
    Callback BGFunc;
    bool CancelBtnShow = true;
    std::string OkBtnText;      // empty: the default label
    std::string CancelBtnText;  // empty: the default label
    bool IsShowOkBtnIcon = false;  // carried with the request; the box does not use it
    bool NeedUnique = false;

    UI_MessageBox_Info() = default;
    UI_MessageBox_Info(std::string title, std::string content, Callback ok, Callback cancel, Callback close,
                       Callback bg, bool cancelBtnShow, std::string okBtnText, std::string cancelBtnText,
                       bool isShowOkBtnIcon, bool needUnique)
        : TitleText(std::move(title)),
          ContentText(std::move(content)),
          OkFunc(std::move(ok)),
          CancelFunc(std::move(cancel)),
          CloseFunc(std::move(close)),
          BGFunc(std::move(bg)),
          CancelBtnShow(cancelBtnShow),
          OkBtnText(std::move(okBtnText)),
          CancelBtnText(std::move(cancelBtnText)),
          IsShowOkBtnIcon(isShowOkBtnIcon),
          NeedUnique(needUnique) {}
};

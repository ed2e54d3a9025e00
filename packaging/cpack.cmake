# `cpack -G DEB` in the build directory makes zantoro_<version>_<arch>.deb (scripts/package builds it with
# Debian's build flags); dependencies come from dpkg-shlibdeps on the installed program and the list below.
set(CPACK_PACKAGE_NAME zantoro)
set(CPACK_PACKAGE_VENDOR "The Zantoro project")
set(CPACK_PACKAGE_CONTACT "The Zantoro project <maintainers@zantoro.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zantoro.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not libraries, so dpkg-shlibdeps cannot see them, and a fresh system lacks them: a Chinese font (without
# one every character on the buttons and the page is an empty box), the window-system plugins, the browser's
# helper process, and libsecret, which QtKeychain opens only when it runs (without it no keyring is reached).
# shlibdeps' findings are added to these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-qpa-plugins, libqt6webenginecore6-bin, libsecret-1-0")
# The Chinese texts of Qt's and the browser's own prompts; the opener of the tray's update page.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "train ticket booking assistant / 火车票购票助手
Zantoro opens the national railway's ticketing website in an embedded
browser and types the booking routine for you: your saved user name and
password into the login form, your departure and arrival stations, as
pinyin initials, into the ticket query form. It confirms the browser's
security prompts while the site loads and keeps running in the
notification area.
.
Zantoro 在内置浏览器中打开铁路客户服务中心网站，替你完成订票时的重复输入：
把已保存的用户名和密码填进登录表单，把出发站和到达站以拼音首字母填进车票查询
表单。网站加载时它自动确认浏览器的安全提示，关闭窗口后仍在通知区域运行。")

include(CPack)

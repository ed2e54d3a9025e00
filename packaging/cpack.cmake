# `cpack -G DEB` in the build directory makes zantoro_<version>_<arch>.deb (scripts/package builds it with
# Debian's build flags); dependencies come from dpkg-shlibdeps on the installed program and the list below.
set(CPACK_PACKAGE_NAME zantoro)
set(CPACK_PACKAGE_VENDOR "The Zantoro project")
set(CPACK_PACKAGE_CONTACT "The Zantoro project <maintainers@zantoro.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Stripped as Debian strips a program: without the compiler's .comment and the .note section either.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip_sections.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The build's homepage (CMakeLists.txt); without one the package has no Homepage field.
if(ZANTORO_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZANTORO_HOMEPAGE_URL}")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not libraries, so dpkg-shlibdeps cannot see them, and a fresh system lacks them: a Chinese font (without
# one every character on the buttons and the page is an empty box), the window-system plugins, libsecret,
# which QtKeychain opens only when it runs (without it no keyring is reached), and the Chinese texts of Qt's
# and the browser's own buttons, menus and prompts (without them an all-Chinese program shows "OK" and
# "Cancel"). shlibdeps' findings are added to these: the browser's helper process comes with the browser's
# library (libqt6webenginecore6-bin), versioned.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-qpa-plugins, libsecret-1-0, qt6-translations-l10n")
# The opener of the tray's update page.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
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

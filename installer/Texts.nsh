; The installer's own texts; the pages' texts are MUI's SimpChinese ones.
LangString SetupDescription ${LANG_SIMPCHINESE} "StudyFence 网课守护 安装程序"
LangString UpdateWhileRunning ${LANG_SIMPCHINESE} \
  "StudyFence 正在运行，无法更新。$\r$\n$\r$\n请先右键单击通知区域中的 StudyFence 图标，选择“关闭StudyFence”并输入解锁密码，然后单击“重试”。"
LangString UninstallWhileRunning ${LANG_SIMPCHINESE} \
  "StudyFence 正在运行，无法卸载。$\r$\n$\r$\n请先右键单击通知区域中的 StudyFence 图标，选择“关闭StudyFence”并输入解锁密码，然后再卸载。"
LangString AnotherSetupRuns ${LANG_SIMPCHINESE} \
  "另一个安装程序正在运行。$\r$\n$\r$\n请等它完成后再运行 StudyFence 的安装程序。"
LangString ServiceSetupFailed ${LANG_SIMPCHINESE} \
  "无法安装或启动 StudyFence 守护服务。$\r$\n$\r$\n请重新启动电脑后再安装。"
LangString UpdateServiceStopFailed ${LANG_SIMPCHINESE} \
  "无法停止 StudyFence 守护服务，无法更新。$\r$\n$\r$\n请重新启动电脑后再安装。"
LangString UninstallServiceFailed ${LANG_SIMPCHINESE} \
  "无法停止或删除 StudyFence 守护服务。$\r$\n$\r$\n请重新启动电脑后再卸载。"
; $UndeletedPath: the file or folder that could not be removed.
LangString UninstallFileFailed ${LANG_SIMPCHINESE} \
  "无法删除 StudyFence 的文件：$\r$\n$UndeletedPath$\r$\n$\r$\n请重新启动电脑后再卸载。"
LangString PasswordHashRefused ${LANG_SIMPCHINESE} \
  "PASSWORDHASH 不是 StudyFence 的密码存储形式，未安装任何内容。$\r$\n$\r$\n请用“StudyFence.exe /hash”生成存储形式，不要填写密码本身。"
LangString PasswordHashStoreFailed ${LANG_SIMPCHINESE} \
  "无法保存 PASSWORDHASH 中的密码，未安装任何内容。$\r$\n$\r$\n请以管理员身份运行安装程序。"

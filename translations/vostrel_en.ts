<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>IShellPrompts</name>
    <message>
        <source>Move %1 to the Trash?</source>
        <translation>Move %1 to the Trash?</translation>
    </message>
    <message>
        <source>There is no Trash here. Permanently delete %1?</source>
        <translation>There is no Trash here. Permanently delete %1?</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 item</translation>
    </message>
    <message>
        <source>%1 items</source>
        <translation>%1 items</translation>
    </message>
    <message>
        <source>Could not open &quot;%1&quot;: %2</source>
        <translation>Could not open &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>TDefaultShellPrompts</name>
    <message>
        <source>Move to Trash</source>
        <translation>Move to Trash</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists in &quot;%2&quot;.
Replace it with &quot;%3&quot;?</source>
        <translation>&quot;%1&quot; already exists in &quot;%2&quot;.
Replace it with &quot;%3&quot;?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Keep Both</source>
        <translation>Keep Both</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>Apply to all</source>
        <translation>Apply to all</translation>
    </message>
    <message>
        <source>Copy Here</source>
        <translation>Copy Here</translation>
    </message>
    <message>
        <source>Move Here</source>
        <translation>Move Here</translation>
    </message>
    <message>
        <source>Link Here</source>
        <translation>Link Here</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TPanelWindow</name>
    <message>
        <source>This folder is empty.</source>
        <translation>This folder is empty.</translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation>&amp;Go</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Back</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>&amp;Forward</translation>
    </message>
    <message>
        <source>&amp;Up</source>
        <translation>&amp;Up</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Show &amp;Hidden Files</source>
        <translation>Show &amp;Hidden Files</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Files</translation>
    </message>
</context>
<context>
    <name>TShellContextMenu</name>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Open With</source>
        <translation>Open With</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Move to Trash</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
</context>
<context>
    <name>app::CaptureEveryDialog</name>
    <message>
        <source>Capture Every</source>
        <translation>Capture Every</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>to the end</source>
        <translation>to the end</translation>
    </message>
    <message>
        <source>&amp;Every:</source>
        <translation>&amp;Every:</translation>
    </message>
    <message>
        <source>&amp;Captures:</source>
        <translation>&amp;Captures:</translation>
    </message>
</context>
<context>
    <name>app::GoToDialog</name>
    <message>
        <source>Go To</source>
        <translation>Go To</translation>
    </message>
    <message>
        <source>Time (HH:MM:SS.mmm or seconds) or frame (#1234):</source>
        <translation>Time (HH:MM:SS.mmm or seconds) or frame (#1234):</translation>
    </message>
    <message>
        <source>This video states no frame rate: give a time instead.</source>
        <translation>This video states no frame rate: give a time instead.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no time (HH:MM:SS.mmm or seconds) and no frame number (#1234).</source>
        <translation>&quot;%1&quot; is no time (HH:MM:SS.mmm or seconds) and no frame number (#1234).</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: minutes and seconds run from 0 to 59.</source>
        <translation>&quot;%1&quot;: minutes and seconds run from 0 to 59.</translation>
    </message>
</context>
<context>
    <name>app::TApplication</name>
    <message>
        <source>An unknown error occurred.</source>
        <translation>An unknown error occurred.</translation>
    </message>
</context>
<context>
    <name>app::OpenUrlDialog</name>
    <message>
        <source>Open URL</source>
        <translation>Open URL</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
</context>
<context>
    <name>app::MainWindow</name>
    <message>
        <source>キャプチャー</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>FileName</translation>
    </message>
    <message>
        <source>DVD読込</source>
        <translation>Load DVD</translation>
    </message>
    <message>
        <source>キャプチャーDEL</source>
        <translation>Delete All</translation>
    </message>
    <message>
        <source>一覧作成</source>
        <translation>Make Sheet</translation>
    </message>
    <message>
        <source>再生</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>一時停止</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>全画面表示</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>スナップショット</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>コマ戻し (,)</source>
        <translation>Frame Back (,)</translation>
    </message>
    <message>
        <source>コマ送り (.)</source>
        <translation>Frame Forward (.)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>Open &amp;URL</source>
        <translation>Open &amp;URL</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Exit</translation>
    </message>
    <message>
        <source>&amp;Setting</source>
        <translation>&amp;Setting</translation>
    </message>
    <message>
        <source>ドライブ設定</source>
        <translation>Default Dri&amp;ve...</translation>
    </message>
    <message>
        <source>D:ドライブ</source>
        <translation>Drive D:</translation>
    </message>
    <message>
        <source>E:ドライブ</source>
        <translation>Drive E:</translation>
    </message>
    <message>
        <source>F:ドライブ</source>
        <translation>Drive F:</translation>
    </message>
    <message>
        <source>&amp;Deinterlace</source>
        <translation>&amp;Deinterlace</translation>
    </message>
    <message>
        <source>&amp;Auto</source>
        <translation>&amp;Auto</translation>
    </message>
    <message>
        <source>&amp;On</source>
        <translation>&amp;On</translation>
    </message>
    <message>
        <source>O&amp;ff</source>
        <translation>O&amp;ff</translation>
    </message>
    <message>
        <source>&amp;Capture as Shown</source>
        <translation>&amp;Capture as Shown</translation>
    </message>
    <message>
        <source>&amp;Text</source>
        <translation>&amp;Text</translation>
    </message>
    <message>
        <source>文字入力</source>
        <translation>&amp;Logo...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>ホームページ</source>
        <translation>&amp;Home Page</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>&amp;Play</translation>
    </message>
    <message>
        <source>P&amp;ause</source>
        <translation>P&amp;ause</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>&amp;FullScreen</source>
        <translation>&amp;FullScreen</translation>
    </message>
    <message>
        <source>Frame &amp;Back</source>
        <translation>Frame &amp;Back</translation>
    </message>
    <message>
        <source>Frame For&amp;ward</source>
        <translation>Frame For&amp;ward</translation>
    </message>
    <message>
        <source>&amp;Go To...</source>
        <translation>&amp;Go To...</translation>
    </message>
    <message>
        <source>&amp;Copy Frame</source>
        <translation>&amp;Copy Frame</translation>
    </message>
    <message>
        <source>Capture &amp;Every...</source>
        <translation>Capture &amp;Every...</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Position: %1 Duration: %2</source>
        <translation>Position: %1 Duration: %2</translation>
    </message>
    <message>
        <source>JPEGファイル (*.jpg)|*.jpg</source>
        <translation>JPEG files (*.jpg)|*.jpg</translation>
    </message>
    <message>
        <source>This stream cannot seek exactly: it went to the nearest point it can.</source>
        <translation>This stream cannot seek exactly: it went to the nearest point it can.</translation>
    </message>
    <message>
        <source>Position: %1.%2</source>
        <translation>Position: %1.%2</translation>
    </message>
    <message>
        <source> Duration: %1</source>
        <translation> Duration: %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>This stream cannot seek: no captures taken.</source>
        <translation>This stream cannot seek: no captures taken.</translation>
    </message>
    <message>
        <source>Capturing every %1 s: %2 of %3</source>
        <translation>Capturing every %1 s: %2 of %3</translation>
    </message>
    <message>
        <source>Capturing every %1 s: %2</source>
        <translation>Capturing every %1 s: %2</translation>
    </message>
    <message>
        <source>%1 captures taken.</source>
        <translation>%1 captures taken.</translation>
    </message>
    <message>
        <source>上記キャプチャーは、%1 個あります。</source>
        <translation>%1 captures above.</translation>
    </message>
    <message>
        <source>qrc:/vostrel/start.html</source>
        <translation>qrc:/vostrel/start_en.html</translation>
    </message>
    <message>
        <source>タイトル %1</source>
        <translation>Title %1</translation>
    </message>
    <message>
        <source>ビデオ</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>キャプチャー一覧</source>
        <translation>Captures</translation>
    </message>
    <message>
        <source>一覧画像</source>
        <translation>Contact sheet</translation>
    </message>
    <message>
        <source>スタートページ</source>
        <translation>Start page</translation>
    </message>
    <message>
        <source>再生位置</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>ログ</source>
        <translation>Log</translation>
    </message>
</context>
<context>
    <name>app::LogoDialog</name>
    <message>
        <source>TxtForm</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>BitMap</source>
        <translation>BitMap</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Bmp読込</source>
        <translation>Load BMP</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>ビートマップファイル (*.bmp)|*.bmp</source>
        <translation>Bitmap files (*.bmp)|*.bmp</translation>
    </message>
    <message>
        <source>Cannot write file &quot;%1&quot;. %2</source>
        <translation>Cannot write file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>ロゴ</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>ロゴの文字</source>
        <translation>Logo text</translation>
    </message>
    <message>
        <source>文字色</source>
        <translation>Text colour</translation>
    </message>
</context>
<context>
    <name>app::AboutDialog</name>
    <message>
        <source>Version 1.6</source>
        <translation>Version 1.6</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ロゴ</source>
        <translation>Logo</translation>
    </message>
</context>
<context>
    <name>app::CapturePreviewWindow</name>
    <message>
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>キャプチャー</source>
        <translation>Capture</translation>
    </message>
</context>
<context>
    <name>app::DriveDialog</name>
    <message>
        <source>driveform</source>
        <translation>Default Drive</translation>
    </message>
    <message>
        <source>Default&#x3000;DVD Drive Seting</source>
        <translation>Default DVD Drive</translation>
    </message>
    <message>
        <source>D:ドライブ</source>
        <translation>Drive D:</translation>
    </message>
    <message>
        <source>E:ドライブ</source>
        <translation>Drive E:</translation>
    </message>
    <message>
        <source>F:ドライブ</source>
        <translation>Drive F:</translation>
    </message>
    <message>
        <source>G:ドライブ</source>
        <translation>Drive G:</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>imgpanel::TPanelCellAccessible</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 of %2</translation>
    </message>
</context>
<context>
    <name>imgshare::TShellItem</name>
    <message>
        <source>The item cannot be renamed.</source>
        <translation>The item cannot be renamed.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Vostrel cannot start: no home folder is known for this user (HOME is not set and the password database has no home folder for the user), so there is no place for the working folder c:\qelm\.</source>
        <translation>Vostrel cannot start: no home folder is known for this user (HOME is not set and the password database has no home folder for the user), so there is no place for the working folder c:\qelm\.</translation>
    </message>
</context>
<context>
    <name>platform::ShellTrash</name>
    <message>
        <source>Could not delete &quot;%1&quot;: %2</source>
        <translation>Could not delete &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Could not move &quot;%1&quot; to the Trash: %2</source>
        <translation>Could not move &quot;%1&quot; to the Trash: %2</translation>
    </message>
    <message>
        <source>Moving %1 to the Trash...</source>
        <translation>Moving %1 to the Trash...</translation>
    </message>
</context>
<context>
    <name>platform::TFileJob</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>platform::TImage</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. It is missing, no regular file, too large or unreadable.</source>
        <translation>Cannot open file &quot;%1&quot;. It is missing, no regular file, too large or unreadable.</translation>
    </message>
    <message>
        <source>Bitmap image is not valid (%1).</source>
        <translation>Bitmap image is not valid (%1).</translation>
    </message>
    <message>
        <source>JPEG image is not valid (%1).</source>
        <translation>JPEG image is not valid (%1).</translation>
    </message>
    <message>
        <source>Cannot read the picture &quot;%1&quot;: %2</source>
        <translation>Cannot read the picture &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Cannot encode the picture for &quot;%1&quot;.</source>
        <translation>Cannot encode the picture for &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Cannot write file &quot;%1&quot;. %2</source>
        <translation>Cannot write file &quot;%1&quot;. %2</translation>
    </message>
</context>
<context>
    <name>platform::TMimeApps</name>
    <message>
        <source>The application could not be started.</source>
        <translation>The application could not be started.</translation>
    </message>
    <message>
        <source>The application &quot;%1&quot; is not installed.</source>
        <translation>The application &quot;%1&quot; is not installed.</translation>
    </message>
</context>
<context>
    <name>platform::TShellFileOperation</name>
    <message>
        <source>Could not copy &quot;%1&quot;: %2</source>
        <translation>Could not copy &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Could not move &quot;%1&quot;: %2</source>
        <translation>Could not move &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Could not link &quot;%1&quot;: %2</source>
        <translation>Could not link &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Working on %1...</source>
        <translation>Working on %1...</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; does not exist.</source>
        <translation>The folder &quot;%1&quot; does not exist.</translation>
    </message>
</context>
</TS>

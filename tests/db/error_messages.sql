-- user: postgres
-- The user's message for a raw database error text: real errors of the database as the
-- data layer reports them (the server's message with its DETAIL, CONSTRAINT and SQLSTATE
-- lines), whatever the language the server writes in, and texts as they may arrive.

INSERT INTO zelta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo, conta_contabil)
VALUES (9401, 'TESTE MENSAGENS', 1, 1, '1.9.4');
INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado)
VALUES (94001, 94001, '2026-01-31', 9401);

-- The same message for the user whatever the language of the server's messages (lc_messages,
-- which only the superuser may set): English, Portuguese and Spanish.
CREATE TEMPORARY TABLE casos (what text, statement text, message text);
GRANT SELECT ON casos TO almoxarife;
INSERT INTO casos VALUES
    ('duplicate key',
     $$INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado) VALUES (94002, 94001, '2026-01-31', 9401)$$,
     E'Já existe um inventário com este número de contagem.\nChave: NUMERO_CONTAGEM = 94001'),
    ('unknown code',
     $$INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado) VALUES (94002, 94002, '2026-01-31', 9499)$$,
     'Almoxarifado não cadastrado.'),
    ('no right to write',
     $$INSERT INTO zelta_mat.movimento_estoque (codigo_almoxarifado, codigo_material, data_movimento, tipo_movimento, quantidade) VALUES (9401, 1, '2026-01-01', 'E', 1)$$,
     'Você não tem permissão para esta operação (movimento_estoque). Consulte o administrador do sistema.'),
    ('missing required value',
     $$INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, codigo_almoxarifado) VALUES (94002, 94002, 9401)$$,
     'O campo DATA é de preenchimento obrigatório.'),
    ('value too long',
     $$INSERT INTO zelta.zelta_session (name) VALUES (repeat('x', 101))$$,
     'O valor informado é maior que o tamanho do campo (máximo de 100 caracteres).'),
    ('number too large',
     $$UPDATE zelta_mat.balanco SET atualiza_estoque = 10 WHERE sequencial_balanco = 94001$$,
     'O valor numérico informado é maior que o permitido para o campo.'),
    ('invalid number',
     $$SELECT '12,5a'::numeric$$,
     'Número inválido: "12,5a".'),
    ('invalid date',
     $$SELECT '31/02/2026'::timestamp$$,
     'Data inválida: "31/02/2026". Informe a data no formato dd/mm/aaaa.'),
    ('our own refusal',
     $$SELECT zelta_mat.pkg_conta_corrente_estoque__quantidade_convertida(123456789, 1, 'UN')$$,
     'Material 123456789 não cadastrado.'),
    ('unknown column',
     $$SELECT quantidade FROM zelta_mat.balanco$$,
     'O campo QUANTIDADE não existe.'),
    ('unknown table',
     $$SELECT * FROM zelta_mat.balanco_x$$,
     'A tabela ZELTA_MAT.BALANCO_X não existe.'),
    ('division by zero',
     $$SELECT 1 / 0$$,
     'Divisão por zero no cálculo.');

CREATE FUNCTION pg_temp.expect_messages(idioma text) RETURNS void LANGUAGE sql AS $$
  SELECT pg_temp.expect_eq(zelta.pkg_erro__mensagem_erro(pg_temp.technical_text_of(statement)), message,
                           what || ' (' || idioma || ')')
    FROM casos
$$;

SET lc_messages = 'en_US.UTF-8';
SET SESSION AUTHORIZATION almoxarife;
SELECT zelta.set_nls_parameters();
SELECT pg_temp.expect_messages('en_US.UTF-8');
RESET SESSION AUTHORIZATION;

SET lc_messages = 'pt_BR.UTF-8';
SET SESSION AUTHORIZATION almoxarife;
SELECT pg_temp.expect_messages('pt_BR.UTF-8');
RESET SESSION AUTHORIZATION;

SET lc_messages = 'es_ES.UTF-8';
SET SESSION AUTHORIZATION almoxarife;
SELECT pg_temp.expect_messages('es_ES.UTF-8');
-- The test is worth something only where the server really writes in another language.
SELECT pg_temp.expect_true(pg_temp.error_of('SELECT 1 / 0') <> 'division by zero', 'Spanish messages installed');
RESET SESSION AUTHORIZATION;

-- Deleting what other rows depend on, as the administrator would try it.
SELECT pg_temp.expect_eq(zelta.pkg_erro__mensagem_erro(pg_temp.technical_text_of('DELETE FROM zelta_mat.almoxarifado WHERE codigo_almoxarifado = 9401')),
                         'Este almoxarifado possui inventários e não pode ser excluído.', 'deleting a referenced row (es_ES)');
RESET lc_messages;
SELECT pg_temp.expect_eq(zelta.pkg_erro__mensagem_erro(pg_temp.technical_text_of('DELETE FROM zelta_mat.almoxarifado WHERE codigo_almoxarifado = 9401')),
                         'Este almoxarifado possui inventários e não pode ser excluído.', 'deleting a referenced row');

-- Texts as the data layer reports them (the server's message, then its lines), with prefixes
-- or only a SQLSTATE, and texts the function does not know. The wording of the server's
-- message is never read: without a SQLSTATE a known English text is just a text.
SELECT pg_temp.expect_eq(zelta.pkg_erro__mensagem_erro(raw), message, what)
  FROM (VALUES
    ('unique, generic, with its key',
     E'ERROR:  duplicate key value violates unique constraint "pk_teste"\nDETAIL:  Key (codigo)=(7) already exists.\nCONSTRAINT:  pk_teste\nSQLSTATE:  23505',
     E'Registro já cadastrado: já existe um registro com esta chave.\nChave: CODIGO = 7'),
    ('foreign key on delete, generic',
     E'update or delete on table "material" violates foreign key constraint "fk_teste" on table "pedido"\nCONSTRAINT:  fk_teste\nSQLSTATE:  23503',
     'Não é possível excluir ou alterar este registro: existem registros dependentes em PEDIDO.'),
    ('foreign key on insert, generic',
     E'insert or update on table "pedido" violates foreign key constraint "fk_teste"\nDETAIL:  Key (codigo_material)=(5) is not present in table "material".\nCONSTRAINT:  fk_teste\nSQLSTATE:  23503',
     E'O código informado não está cadastrado.\nValor: CODIGO_MATERIAL = 5'),
    ('our own, with prefix and context',
     E'ERROR:  ZELTA-20002: O inventário nº 5 já está finalizado.\nCONTEXT:  PL/pgSQL function zelta.raise_application_error(integer,text) line 3 at RAISE',
     'O inventário nº 5 já está finalizado.'),
    ('lost connection',
     E'A conexão com o banco de dados foi perdida: server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\nSQLSTATE:  08006',
     'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.'),
    ('session ended by the administrator',
     E'terminating connection due to administrator command\nSQLSTATE:  57P01',
     'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.'),
    ('permission, generic',
     E'permission denied for schema zelta_fis\nSQLSTATE:  42501',
     'Você não tem permissão para esta operação (zelta_fis). Consulte o administrador do sistema.'),
    ('date of a format',
     E'invalid value "45" for "DD"\nSQLSTATE:  22007',
     'Data inválida: "45". Informe a data no formato dd/mm/aaaa.'),
    ('foreign key on delete, in Spanish',
     E'update o delete en «material» viola la llave foránea «fk_teste» en la tabla «pedido»\nCONSTRAINT:  fk_teste\nSQLSTATE:  23503',
     'Não é possível excluir ou alterar este registro: existem registros dependentes em PEDIDO.'),
    ('an English text without its SQLSTATE',
     'duplicate key value violates unique constraint "pk_teste"',
     E'Não foi possível concluir a operação:\nduplicate key value violates unique constraint "pk_teste"'),
    ('only a SQLSTATE',
     'Falha ao gravar [23505]',
     'Registro já cadastrado: já existe um registro com esta chave.'),
    ('unknown text',
     E'Sequence ZELTA_MAT.SQ_X não existe!\nsegunda linha',
     E'Não foi possível concluir a operação:\nSequence ZELTA_MAT.SQ_X não existe!\nsegunda linha'),
    ('unknown text with the data layer''s lines',
     E'Falha desconhecida\nDETAIL:  detalhe\nSQLSTATE:  XX000\nSTATEMENT:  select 1 from dual',
     E'Não foi possível concluir a operação:\nFalha desconhecida'),
    ('our own, with the data layer''s lines',
     E'ZELTA-20002: O inventário nº 5 já está finalizado.\nSQLSTATE:  P0001\nSTATEMENT:  begin x; end;',
     'O inventário nº 5 já está finalizado.'),
    ('only the SQLSTATE line of the data layer',
     E'new row violates something we do not know\nCONSTRAINT:  ck_x\nSQLSTATE:  23505',
     'Registro já cadastrado: já existe um registro com esta chave.'),
    ('a record of an imported file: its number kept',
     E' - Erro no registro 3 - invalid input syntax for type numeric: " "\nSQLSTATE:  22P02',
     ' - Erro no registro 3 - Número inválido: " ".'),
    ('a record of an imported file, with the data layer''s lines',
     E' - Erro no registro 12 - insert or update on table "item_balanco" violates foreign key constraint "fk_item_balanco_material"\nCONSTRAINT:  fk_item_balanco_material\nSQLSTATE:  23503',
     ' - Erro no registro 12 - Material não cadastrado.'),
    ('a record of an imported file, a text we do not know',
     ' - Erro no registro 0 - O parâmetro NADA não tem coluna.',
     E' - Erro no registro 0 - Não foi possível concluir a operação:\nO parâmetro NADA não tem coluna.'),
    ('nothing', '', 'Não foi possível concluir a operação.'),
    ('null', NULL, 'Não foi possível concluir a operação.')
  ) AS t (what, raw, message);
